// ZV17B's menus run headless: the settings file against the command line, caption alignment,
// the selection and its marking in colour and monochrome, Escape, and the mouse.
#include <gtest/gtest.h>

#include "host/headless/headless_host.h"
#include "textreader/zv17b.h"
#include "textreader_fixture.h"

namespace {

using zv::operator""_z;

// Works out from the content table where a menu's box and captions must stand, then compares that
// with screens dumped by headless runs. Of and Captions supply the expected layout; ShowsMenu and
// MarkedLine check it against a parsed Screen. A test writes a small archive into a temporary
// directory, plays a key or mouse script that dumps the screen, and reads the dump after the run.
// A dump has to come before the Escape that ends the program. The last test runs a small program
// of its own to check pointer coordinates.
struct Geometry {
  int count = 0, maxLen = 0, left = 0, right = 0, top = 0;
};

Geometry Of(int menu) {
  zv::TextContentTable t = zvtr::Table();
  Geometry g;
  for (int e = 1; e <= 100; ++e)
    if (t.entries[e].menu == menu) {
      ++g.count;
      g.maxLen = std::max(g.maxLen, static_cast<int>(t.entries[e].caption.size()));
    }
  // The box is the longest caption plus six columns, centred on 80. With maxLen 25 that is 31, so
  // left is 24 + 1 = 25 and right is 56: mirroring makes an odd width one column wider.
  g.left = std::max(1, (80 - (g.maxLen + 6)) / 2 + 1);
  g.right = 81 - g.left;
  // Two frame rows and two blank rows surround the captions, and top is the row above the frame.
  // Eight captions give (24 - 12) / 2 + 1 = 7: frame on rows 8 and 19, captions on rows 10 to 17.
  g.top = (24 - (g.count + 4)) / 2 + 1;
  return g;
}

std::vector<std::string> Captions(int menu) {
  zv::TextContentTable t = zvtr::Table();
  std::vector<std::string> out;
  for (int e = 1; e <= 100; ++e)
    if (t.entries[e].menu == menu) out.push_back(t.entries[e].caption.str());
  return out;
}

// True when `menu`'s captions stand in their rows; `column` gets where each starts.
bool ShowsMenu(const zvtr::Screen& s, int menu, std::vector<int>* columns = nullptr) {
  Geometry g = Of(menu);
  auto captions = Captions(menu);
  for (int k = 1; k <= g.count; ++k) {
    int at = s.Find(g.top + 2 + k, captions[static_cast<size_t>(k - 1)]);
    // Find returns 0 for an absent caption and left is at least 1, so this range check rejects a
    // missing caption as well as one outside the box.
    if (at < g.left || at > g.right) return false;
    if (columns) columns->push_back(at);
  }
  // Opposite corners pin the size of the box as well as its place.
  return s.Char(g.left, g.top + 1) == 0xDA && s.Char(g.right, g.top + g.count + 4) == 0xBC;
}

// The marked line: the one whose margin cell next to the frame carries a background.
int MarkedLine(const zvtr::Screen& s, int menu) {
  Geometry g = Of(menu);
  for (int k = 1; k <= g.count; ++k)
    if (s.Attr(g.left + 2, g.top + 2 + k) != 0) return k;
  return 0;
}

zv::TextSettings Defaults(uint8_t mono) {
  zv::TextSettings s;
  // The mode must be set first, because DefaultTextSettings chooses the colour or monochrome table
  // by it.
  s.monoMode = mono;
  zv::DefaultTextSettings(s);
  return s;
}

TEST(TextReaderMenu, CompleteConfigOutweighsTheCommandLine) {
  zvtest::TempDir dir;
  zvtr::WriteIssue(dir, 30);
  zvtest::WriteBytes(dir.path() / "ZV17B.CFG", zvtr::ConfigBytes(Defaults(0)));
  auto run = zv::RunHeadless(zv::Zv17bMain, zvtr::In(dir), zvtr::Dump(dir, "m.txt") + "key Esc\n", {"M", "V", "3"});
  EXPECT_EQ(run.console.find("Mono"), std::string::npos);
  EXPECT_EQ(run.console.find("Melyiket"), std::string::npos);
  auto s = zvtr::ReadScreen(dir / "m.txt");
  ASSERT_TRUE(ShowsMenu(s, 1));
  // Still colour: the marked caption's letters take the highlight too.
  Geometry g = Of(1);
  int first = s.Find(g.top + 3, Captions(1)[0]);
  uint8_t letter = s.Char(first, g.top + 3);
  // The XOR puts highlight colour 5 into the background half and keeps the letter's own
  // foreground: a small letter's 2 becomes 0x52.
  EXPECT_EQ(s.Attr(first, g.top + 3), Defaults(0).attributeTable[letter] ^ 0x50);
  EXPECT_EQ(zvtest::ReadBytes(dir / "ZV17B.CFG"), zvtr::ConfigBytes(Defaults(0)));  // nothing saved
}

TEST(TextReaderMenu, AlignmentCentresOnTheLongestCaptionOrStartsAllInOneColumn) {
  zvtest::TempDir dir;
  zvtr::WriteIssue(dir, 30);
  // Menu 17's choices both come back to menu 10, whose captions show the alignment.
  std::string script = zvtr::PathTo(17) + zvtr::Choose(90) + zvtr::Dump(dir, "left.txt") + zvtr::Choose(81) +
                       zvtr::Choose(89) + zvtr::Dump(dir, "centre.txt") + "key Esc\nwait 20\nkey Esc\nwait 20\n";
  auto run = zv::RunHeadless(zv::Zv17bMain, zvtr::In(dir), script, {"S", "N", "1"});
  EXPECT_FALSE(run.result.endedByHost);
  Geometry g = Of(10);
  auto captions = Captions(10);
  std::vector<int> left, centre;
  ASSERT_TRUE(ShowsMenu(zvtr::ReadScreen(dir / "left.txt"), 10, &left));
  ASSERT_TRUE(ShowsMenu(zvtr::ReadScreen(dir / "centre.txt"), 10, &centre));
  for (size_t k = 0; k < captions.size(); ++k) {
    int n = static_cast<int>(captions[k].size());
    // Adding 3 passes the frame and two margin cells. Centring adds half the slack, rounded down:
    // a caption of 15 under a longest of 20 starts two columns further right.
    EXPECT_EQ(left[k], g.left + 3) << captions[k];
    EXPECT_EQ(centre[k], g.left + 3 + (g.maxLen - n) / 2) << captions[k];
  }
}

TEST(TextReaderMenu, SelectionWrapsAroundAndEscapeLeadsToTheParent) {
  struct Case {
    std::string name, keys;
    int menu, marked;
    bool ended;
  } cases[] = {
      {"up from the first line", "key Up\n", 1, Of(1).count, false},
      {"down from the last line", "key End\nkey Down\n", 1, 1, false},
      {"escape in menu 19", zvtr::PathTo(19) + "key Esc\n", 10, zvtr::PositionInMenu(84), false},
      {"escape in menu 5", zvtr::PathTo(5) + "key Esc\n", 1, 0, false},
      {"escape in menu 1", "key Esc\n", 0, 0, true},
  };
  for (const Case& c : cases) {
    zvtest::TempDir dir;
    zvtr::WriteIssue(dir, 30);
    auto run = zv::RunHeadless(zv::Zv17bMain, zvtr::In(dir), c.keys + zvtr::Dump(dir, "s.txt"), {"S", "N", "1"});
    // In the cases that stay in a menu the script simply runs out, so there the host is expected
    // to end the run.
    EXPECT_EQ(!run.result.endedByHost, c.ended) << c.name;
    if (c.ended) {
      EXPECT_EQ(run.result.exitCode, 0);
      // Leaving from menu 1 writes the bookmark file even when no bookmark was set.
      EXPECT_EQ(zvtest::ReadBytes(dir / "ZV17.KJL").size(), 50u);
      continue;
    }
    auto s = zvtr::ReadScreen(dir / "s.txt");
    EXPECT_TRUE(ShowsMenu(s, c.menu)) << c.name;
    if (c.marked) {
      EXPECT_EQ(MarkedLine(s, c.menu), c.marked) << c.name;
    }
  }
}

TEST(TextReaderMenu, MonochromeMarksOnlyTheBlankMargins) {
  // The marking must follow the M setting, whichever adapter is fitted.
  for (bool monoAdapter : {false, true}) {
    zvtest::TempDir dir;
    zvtr::WriteIssue(dir, 30);
    zv::PcOptions o = zvtr::In(dir);
    o.monoAdapter = monoAdapter;
    auto run = zv::RunHeadless(zv::Zv17bMain, o, zvtr::Dump(dir, "s.txt") + "key Esc\n", {"M", "N", "1"});
    auto s = zvtr::ReadScreen(dir / "s.txt");
    ASSERT_TRUE(ShowsMenu(s, 1)) << monoAdapter;
    Geometry g = Of(1);
    int row = g.top + 3, first = s.Find(row, Captions(1)[0]);
    zv::TextSettings mono = Defaults(1);
    for (int x = g.left + 2; x <= g.right - 2; ++x) {
      // Blanks inside the caption count as part of it and keep their table attribute; only the
      // cells before and after it turn to 0x70.
      bool letter = x >= first && x < first + static_cast<int>(Captions(1)[0].size());
      uint8_t ch = s.Char(x, row);
      EXPECT_EQ(s.Attr(x, row), letter ? mono.attributeTable[ch] : 0x70) << monoAdapter << " column " << x;
    }
    EXPECT_EQ(s.Attr(g.left + 2, row + 1), 0);
  }
}

TEST(TextReaderMenu, MouseChoosesCaptionLinesOnlyAndRightLeavesSubmenus) {
  Geometry g = Of(1);
  // Left and right add up to 81, so this is column 40 for any menu width.
  int middle = (g.left + g.right) / 2;
  auto click = [](const char* button, int x, int y) {
    return std::string("click ") + button + " " + std::to_string(x) + " " + std::to_string(y) + "\nwait 20\n";
  };
  // The first submenu line of menu 1 and the menu it leads to.
  zv::TextContentTable t = zvtr::Table();
  // The search has no upper limit, so menu 1 must hold a submenu entry.
  int entry = 1;
  while (t.entries[entry].menu != 1 || t.entries[entry].kind != zv::TextEntryKind::Submenu) ++entry;
  int line = zvtr::PositionInMenu(entry), row = g.top + 2 + line;
  // stoi skips the blanks a target may start with, so no trimming is needed here.
  int submenu = std::stoi(t.entries[entry].target.str());
  struct Case {
    std::string name, script;
    int menu, marked;
  } cases[] = {
      {"left on the submenu's caption", click("left", middle, row), submenu, 1},
      {"left on the frame", click("left", g.left, row), 1, 1},
      {"left on the empty row above", click("left", middle, g.top + 2), 1, 1},
      {"left on the empty row below", click("left", middle, g.top + g.count + 3), 1, 1},
      {"left outside the box", click("left", 2, 3), 1, 1},
      {"left on the margin beside the bar", click("left", g.left + 1, row), 1, 1},
      {"right in menu 1", click("right", middle, row), 1, 1},
      {"right in the submenu", click("left", middle, row) + click("right", 2, 2), 1, line},
  };
  for (const Case& c : cases) {
    zvtest::TempDir dir;
    zvtr::WriteIssue(dir, 30);
    auto run = zv::RunHeadless(zv::Zv17bMain, zvtr::In(dir), c.script + zvtr::Dump(dir, "s.txt"), {"S", "N", "1"});
    auto s = zvtr::ReadScreen(dir / "s.txt");
    EXPECT_TRUE(ShowsMenu(s, c.menu)) << c.name;
    EXPECT_EQ(MarkedLine(s, c.menu), c.marked) << c.name;
  }
}

// In text mode a script's `move X Y` names the cell (column X, row Y, from 1): the driver reports
// a position inside that cell, which the reader's mouse layer turns back into X and Y.
void ReportPointerCell(zv::Pc& pc, const std::vector<std::string>&) {
  uint16_t buttons = 0;
  pc.mouse.Reset(buttons);
  pc.video.BiosSetMode(3);
  // The script moves the pointer before it sends the key, so the position is settled once a key is
  // waiting.
  while (!pc.keyboard.KeyPressed()) {
  }
  int16_t x = 0, y = 0;
  pc.mouse.GetStatus(buttons, x, y);
  // A cell is 8 by 8 units, counted from 0: column 30 covers x 232 to 239, and 235 / 8 + 1 gives
  // 30 again.
  pc.console.Write(std::to_string(x / 8 + 1) + " " + std::to_string(y / 8 + 1));
  pc.keyboard.ReadKey();
}

TEST(TextReaderMenu, ScriptMovesNameTextCells) {
  for (auto [column, row] : {std::pair{1, 1}, {30, 15}, {80, 25}, {41, 13}}) {
    auto run = zv::RunHeadless(ReportPointerCell, {},
                               "move " + std::to_string(column) + " " + std::to_string(row) + "\nkey a\nwait 20\n");
    EXPECT_EQ(run.console, std::to_string(column) + " " + std::to_string(row));
  }
}

}  // namespace
