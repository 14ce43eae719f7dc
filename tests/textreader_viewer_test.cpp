// ZV17B's article viewer run headless: paging and the status line, bookmarks set and recalled,
// export and its refusal, the mouse on the status line, and the ends on a full heap or a missing
// member.
#include <gtest/gtest.h>

#include "archive/archive.h"
#include "formats/pcx.h"
#include "host/common/png_writer.h"
#include "host/headless/headless_host.h"
#include "textreader/text_reader.h"
#include "textreader/text_viewer.h"
#include "textreader/zv17b.h"
#include "textreader_fixture.h"

namespace {

// Menu 1's first article, opened from the menu.
const int kEntry = zvtr::FirstArticle(1);
const std::string kOpen = zvtr::Choose(kEntry);

struct Viewed {
  int top = 0;  // the line number in the status line, 0 when the viewer is not on screen
  int percent = -1;
  zvtr::Screen screen;
};

Viewed Read(const zvtest::TempDir& dir, const std::string& name) {
  Viewed v;
  v.screen = zvtr::ReadScreen(dir / name);
  std::string status = v.screen.Row(25);
  if (status.substr(39, 6) != "Vissza" || status.substr(58, 4) != "Sor:") return v;
  v.top = std::stoi(status.substr(63, 4));
  v.percent = std::stoi(status.substr(73, 3));
  return v;
}

Viewed RunViewer(int lines, const std::string& keys, zv::PcOptions* options = nullptr) {
  zvtest::TempDir dir;
  zvtr::WriteIssue(dir, lines);
  zv::PcOptions o = options ? *options : zvtr::In(dir);
  o.dosDirectory = dir.path();
  zv::RunHeadless(zv::Zv17bMain, o, kOpen + keys + zvtr::Dump(dir, "v.txt"), {"S", "N", "1"});
  return Read(dir, "v.txt");
}

std::string Line(int n) { return "Line " + std::to_string(n); }

TEST(TextReaderViewer, PagesAndThePercentage) {
  struct Case {
    int lines;
    std::string keys;
    int top, percent;
  } cases[] = {
      {10, "", 1, 100},
      {10, "key End\n", 1, 100},
      {10, "key PgDn\n", 1, 100},
      {10, "key Down 3\n", 1, 100},
      {10, "key Up\nkey PgUp\nkey Home\n", 1, 100},
      {100, "", 1, 0},
      {100, "key End\n", 78, 100},
      {100, "key PgDn 3\nkey Down 9\nkey PgDn\n", 78, 100},  // PgDn from line 70
      {100, "key Down 14\nkey PgUp\n", 1, 0},
      {100, "key PgDn 2\nkey Up\n", 40, 51},  // 39 x 100 / 77 = 50.6
      {100, "key End\nkey PgUp\n", 58, 74},   // 57 x 100 / 77 = 74.03
      {31, "key Down\n", 2, 13},              // 100 / 8 = 12.5: halves round up
      {31, "key PgDn\n", 9, 100},
      // Each Down is taken before the wait begins: 30 lines, however long each one takes.
      {101, "key Down 30\nwait 400\n", 31, 38},  // 30 x 100 / 78 = 38.46
  };
  for (const Case& c : cases) {
    Viewed v = RunViewer(c.lines, c.keys);
    SCOPED_TRACE(std::to_string(c.lines) + " lines, " + c.keys);
    ASSERT_EQ(v.top, c.top);
    EXPECT_EQ(v.percent, c.percent);
    for (int row = 2; row <= 24; ++row) {
      int n = c.top + row - 2;
      std::string text = v.screen.Row(row);
      std::string want = n <= c.lines ? Line(n) + " " : std::string(80, ' ');
      EXPECT_EQ(text.substr(0, want.size()), want) << row;
    }
  }
}

TEST(TextReaderViewer, BookmarkSetWithCtrlIsRecalledWithAltInAnyMenu) {
  zvtest::TempDir dir;
  zvtr::WriteIssue(dir, 100);
  int entry = zvtr::FirstArticle(3);
  std::string script = zvtr::PathTo(3) + zvtr::Choose(entry) + "key Down 5\nkey Ctrl-F4\nwait 20\nkey Esc\nwait 20\n" +
                       "key Esc\nwait 20\nkey Alt-F4\n" + zvtr::Dump(dir, "recalled.txt") + "key Esc\n" +
                       zvtr::Dump(dir, "menu.txt") + "key Esc\nwait 20\nkey Esc\nwait 20\n";
  auto run = zv::RunHeadless(zv::Zv17bMain, zvtr::In(dir), script, {"S", "N", "1"});
  EXPECT_FALSE(run.result.endedByHost);
  Viewed v = Read(dir, "recalled.txt");
  EXPECT_EQ(v.top, 6);
  EXPECT_EQ(v.screen.Row(2).substr(0, 7), "Line 6 ");
  // Back in the article's own menu, on its line.
  auto menu = zvtr::ReadScreen(dir / "menu.txt");
  std::string caption = zvtr::Table().entries[entry].caption.str();
  int row = 0;
  for (int y = 2; y <= 25 && !row; ++y)
    if (menu.Find(y, caption)) row = y;
  ASSERT_NE(row, 0);
  EXPECT_EQ(menu.Attr(menu.Find(row, caption) - 1, row) & 0xF0, 0x50);  // marked
  auto kjl = zvtest::ReadBytes(dir / "ZV17.KJL");
  ASSERT_EQ(kjl.size(), 50u);
  EXPECT_EQ(kjl[15], entry);
  EXPECT_EQ(kjl[16] | kjl[17] << 8 | kjl[18] << 16 | kjl[19] << 24, 6);
}

TEST(TextReaderViewer, BookmarkNearTheEndShowsBlankRowsUntilTheNextKey) {
  zvtest::TempDir dir;
  zvtr::WriteIssue(dir, 100);
  std::vector<uint8_t> kjl(50, 0);
  kjl[0] = static_cast<uint8_t>(kEntry);
  kjl[1] = 95;
  zvtest::WriteBytes(dir / "ZV17.KJL", kjl);
  std::string script = "key Alt-F1\n" + zvtr::Dump(dir, "at95.txt") + "key Down\n" + zvtr::Dump(dir, "down.txt");
  zv::RunHeadless(zv::Zv17bMain, zvtr::In(dir), script, {"S", "N", "1"});
  Viewed at95 = Read(dir, "at95.txt"), down = Read(dir, "down.txt");
  EXPECT_EQ(at95.top, 95);
  EXPECT_EQ(at95.percent, 100);
  EXPECT_EQ(at95.screen.Row(7).substr(0, 9), "Line 100 ");
  EXPECT_EQ(at95.screen.Row(8), std::string(80, ' '));
  EXPECT_EQ(down.top, 78);
}

TEST(TextReaderViewer, ExportWritesCaptionAndLines) {
  zvtest::TempDir dir;
  zvtr::WriteIssue(dir, 3);
  auto run =
      zv::RunHeadless(zv::Zv17bMain, zvtr::In(dir), kOpen + "key p\n" + zvtr::Dump(dir, "v.txt"), {"S", "N", "1"});
  EXPECT_TRUE(run.beeps.empty());
  auto bytes = zvtest::ReadBytes(dir / ("ZV17#" + std::to_string(kEntry) + ".TXT"));
  std::string caption = zv::Zoz2ToUtf8(zvtr::Table().entries[kEntry].caption.view());
  std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(zv::Zoz2ToUtf8(text), caption + "\r\n\r\n\r\nLine 1\r\nLine 2\r\nLine 3\r\n");
  EXPECT_EQ(Read(dir, "v.txt").top, 1);  // the screen stays the viewer's
}

// The viewer of menu 1's first article with export not allowed, as the entry kind that refuses
// it would open it.
void NoExportViewer(zv::Pc& pc, const std::vector<std::string>&) {
  zv::TextReader r(pc);
  zv::OpenArchive(pc, r.archive);
  zv::BuildTextContentTable(r.content);
  zv::DefaultTextSettings(r.settings);
  pc.video.BiosSetMode(3);
  zv::OpenArticle(zv::TextViewerPartsOf(r), r.content.entries[kEntry].target.view(), kEntry, false, 1);
}

TEST(TextReaderViewer, RefusedExportOnlyBeeps) {
  zvtest::TempDir dir;
  zvtr::WriteIssue(dir, 30);
  auto run = zv::RunHeadless(NoExportViewer, zvtr::In(dir),
                             "key P\nwait 20\nkey p\n" + zvtr::Dump(dir, "v.txt") + "key Esc\nwait 20\n");
  EXPECT_FALSE(run.result.endedByHost);
  EXPECT_EQ(run.beeps.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(dir / ("ZV17#" + std::to_string(kEntry) + ".TXT")));
  Viewed v = Read(dir, "v.txt");
  EXPECT_EQ(v.top, 1);
  EXPECT_EQ(v.screen.Row(1).substr(0, 18), " Zentravolia XVII.");  // the bell left no mark
}

TEST(TextReaderViewer, MouseOnTheStatusLineAndAboveIt) {
  auto click = [](const char* button, int x, int y) {
    return std::string("click ") + button + " " + std::to_string(x) + " " + std::to_string(y) + "\nwait 20\n";
  };
  auto hold = [](int x) { return "move " + std::to_string(x) + " 25\npress left\nwait 200\nrelease left\nwait 20\n"; };
  struct Case {
    std::string name, script;
    int top;  // 0: the viewer was left; -1: scrolled on past line 2
  } cases[] = {
      {"left on a single down arrow", click("left", 17, 25), -1},
      {"left on the double down arrow", click("left", 34, 25), 2},
      {"left on the double up arrow", "key Down 5\n" + click("left", 29, 25), 5},
      {"holding a single arrow scrolls on", hold(20), -1},
      {"holding a double arrow moves one line", hold(35), 2},
      {"right on a down arrow goes to the end", click("right", 16, 25), 78},
      {"right on an up arrow goes to the start", "key End\n" + click("right", 9, 25), 1},
      {"right elsewhere on the status line", click("right", 60, 25), 1},
      {"left on Vissza", click("left", 42, 25), 0},
      {"right above the status line", click("right", 40, 10), 0},
      {"left on the text", click("left", 40, 10), 1},
  };
  for (const Case& c : cases) {
    Viewed v = RunViewer(100, c.script);
    if (c.top == -1) {
      EXPECT_GT(v.top, 2) << c.name;
    } else {
      EXPECT_EQ(v.top, c.top) << c.name;
    }
  }
}

TEST(TextReaderViewer, FullHeapEndsWithItsRuntimeError) {
  zvtest::TempDir dir;
  zvtr::WriteIssue(dir, 100);
  zv::PcOptions o = zvtr::In(dir);
  o.heapBytes = 4096;  // room for some 46 of the hundred lines
  auto run = zv::RunHeadless(zv::Zv17bMain, o, kOpen + "wait 20\n", {"S", "N", "1"});
  EXPECT_FALSE(run.result.endedByHost);
  EXPECT_EQ(run.result.exitCode, 203);
  EXPECT_NE(run.console.find("Runtime error 203."), std::string::npos);
  // With room for every line the same article opens.
  o.heapBytes = 100 * 88 + 64;
  Viewed v = RunViewer(100, "key End\n", &o);
  EXPECT_EQ(v.top, 78);
}

TEST(TextReaderViewer, MissingArchiveOrMemberIsReportedWithAFailingStatus) {
  zvtest::TempDir dir;
  auto none = zv::RunHeadless(zv::Zv17bMain, zvtr::In(dir), "wait 20\n", {"S", "N", "1"});
  EXPECT_EQ(none.result.exitCode, 1);
  EXPECT_EQ(none.standardError, "zv17b: ZV17.DAT not found in " + dir.path().string() + "\n");

  zvtest::WriteBytes(dir / "ZV17.DAT", zvdat::BuildArchive({{"ZVCHARS1.DAT", zvdat::Bytes(4096, 1)}}));
  auto member = zv::RunHeadless(zv::Zv17bMain, zvtr::In(dir), kOpen + zvtr::Dump(dir, "v.txt"), {"S", "N", "1"});
  EXPECT_FALSE(member.result.endedByHost);
  EXPECT_EQ(member.result.exitCode, 1);
  std::string name = zvtr::Table().entries[kEntry].target.str();
  EXPECT_EQ(member.standardError.rfind("zv17b: member " + name + " missing from ZV17.DAT", 0), 0u);
}

TEST(TextReaderViewer, APictureTakesAClickOfItsOwn) {
  // The title picture comes up while the left button is still held from before; the pointer
  // rests on menu 1's fifth line, a submenu, where a click that fell through would lead.
  zvtest::TempDir dir;
  zvdat::PcxImage image{8, 4, std::vector<uint8_t>(32, 1), {}};
  image.palette[3] = 255;
  std::vector<uint8_t> pcx = zvdat::WritePcx(image);
  zvtr::WriteIssue(dir, 10, {{"ZV17KIS.PCX", pcx}, {"ZV17320.PCX", pcx}, {"U6.PCX", pcx}});
  auto run = zv::RunHeadless(zv::Zv17bMain, zvtr::In(dir),
                             "press left\nwait 300\nrelease left\nwait 50\nshot " + (dir / "held.png").string() +
                                 "\nclick left\nwait 50\n" + zvtr::Dump(dir, "menu.txt") + "key Esc\nwait 20\n",
                             {"S", "V", "1"});
  EXPECT_FALSE(run.result.endedByHost);
  zv::Frame held;
  ASSERT_TRUE(zv::ReadPng((dir / "held.png").string(), held));
  EXPECT_EQ(held.width, 320);  // the press it came up under did not close it
  zvtr::Screen menu = zvtr::ReadScreen(dir / "menu.txt");
  ASSERT_TRUE(menu.ok);
  // The click that closed it reached no menu line: menu 1 is on screen, not the submenu.
  std::string last = zvtr::Table().entries[80].caption.str();
  bool menu1 = false;
  for (int row = 2; row <= 25; ++row) menu1 = menu1 || menu.Find(row, last) != 0;
  EXPECT_TRUE(menu1);
}

}  // namespace
