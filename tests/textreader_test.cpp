// ZV17B: its settings files, command line, menus and viewer, run headless against small archives.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/text_content.h"
#include "host/headless/headless_host.h"
#include "pc/pc.h"
#include "test_support.h"
#include "textreader/text_settings.h"
#include "textreader/zv17b.h"
#include "zvdat/lib/archive_file.h"

namespace {

// An archive with the first menu entry's article of `lines` numbered lines.
std::string WriteIssue(const zvtest::TempDir& dir, int lines) {
  zv::TextContentTable table;
  zv::BuildTextContentTable(table);
  int entry = 0;
  // The search stops at the first match, so the article is the one a plain Enter opens when the
  // first line of menu 1 is an article.
  for (int e = 1; e <= 100 && !entry; ++e)
    if (table.entries[e].menu == 1 && table.entries[e].kind == zv::TextEntryKind::Article) entry = e;
  std::vector<std::string> text;
  for (int i = 1; i <= lines; ++i) text.push_back("Line " + std::to_string(i));
  zvtest::WriteBytes(dir.path() / "ZV17.DAT",
                     zvdat::BuildArchive({{table.entries[entry].target.str(), zvdat::StoredArticle(text)},
                                          {"ZVCHARS3.DAT", zvdat::Bytes(4096, 0x55)}}));
  return table.entries[entry].caption.str();
}

// Keeps only the character rows, which come before the attribute rows in a dump. Rows are 0-based
// here, so screen row 25 is index 24, and they stay UTF-8: a substr offset equals a column only
// while the text before it is ASCII.
std::vector<std::string> TextRows(const std::filesystem::path& dump) {
  std::ifstream in(dump);
  std::vector<std::string> rows;
  std::string line;
  while (rows.size() < 25 && std::getline(in, line)) rows.push_back(line);
  return rows;
}

zv::PcOptions In(const zvtest::TempDir& dir) {
  zv::PcOptions o;
  o.dosDirectory = dir.path();
  return o;
}

}  // namespace

// The value 2 for mono or vga means the command line did not decide it. "m5" sets mono but no
// charset, since only its first character counts, and the "5" after "0" leaves the charset at 0.
TEST(TextReaderCommandLine, FirstLettersOnlyAndLaterOnesWin) {
  struct Case {
    std::vector<std::string> args;
    int mono, vga, charset;
  } cases[] = {
      {{"m5"}, 1, 2, 0},          {{"S", "V", "3"}, 0, 1, 3}, {{"S", "V"}, 0, 1, 0},
      {{"x", "0", "5"}, 2, 2, 0}, {{"Mono", "s"}, 0, 2, 0},   {{"n", "2", "4"}, 2, 0, 4},
  };
  for (const Case& c : cases) {
    zv::TextSettings s;
    zv::ReadCommandLine(c.args, s);
    EXPECT_EQ(s.monoMode, c.mono);
    EXPECT_EQ(s.vgaMode, c.vga);
    EXPECT_EQ(s.charsetNumber, c.charset);
  }
}

TEST(TextReaderSettings, ShortConfigKeepsWhatItLacksAndRoundTrips) {
  zvtest::TempDir dir;
  zv::Pc pc(In(dir));
  // A complete file has 268 bytes: 262 attributes, then mono, highlight, alignment, background
  // style, VGA and charset. At 266 bytes the last two are absent.
  std::vector<uint8_t> bytes(266, 0x17);
  bytes[262] = 1;
  bytes[263] = 3, bytes[264] = 2, bytes[265] = 2;  // highlight, alignment, background style
  zvtest::WriteBytes(dir.path() / "ZV17B.CFG", bytes);
  zv::TextSettings s;
  // 9 and 8 are marker values the file does not contain, so finding them afterwards proves the
  // short read left both fields alone.
  s.vgaMode = 9;
  s.charsetNumber = 8;
  bool missing = false;
  EXPECT_FALSE(zv::ReadTextConfig(pc, s, missing));
  EXPECT_FALSE(missing);
  EXPECT_EQ(s.attributeTable[261], 0x17);
  EXPECT_EQ(s.monoMode, 1);
  EXPECT_EQ(s.vgaMode, 9);
  EXPECT_EQ(s.charsetNumber, 8);

  s.vgaMode = 1;
  s.charsetNumber = 3;
  ASSERT_TRUE(zv::WriteTextConfig(pc, s));
  EXPECT_EQ(zvtest::ReadBytes(dir.path() / "ZV17B.CFG").size(), 268u);
  // The temporary name must be gone once the write has succeeded.
  EXPECT_FALSE(pc.dos.Exists("ZV17B.$$$"));
  zv::TextSettings back;
  EXPECT_TRUE(zv::ReadTextConfig(pc, back, missing));
  EXPECT_EQ(back.charsetNumber, 3);

  // At 100 bytes not even the attribute table is whole, and the file is reported as missing
  // instead of being partly used.
  zvtest::WriteBytes(dir.path() / "ZV17B.CFG", std::vector<uint8_t>(100, 1));
  missing = false;
  EXPECT_FALSE(zv::ReadTextConfig(pc, back, missing));
  EXPECT_TRUE(missing);
}

TEST(TextReaderSettings, BookmarkFileNeedsFiftyBytes) {
  zvtest::TempDir dir;
  zv::Pc pc(In(dir));
  // A record is five bytes, a slot and a four-byte line number with the low byte first. Ten
  // records make 50, and the ten extra bytes here must be ignored.
  std::vector<uint8_t> bytes(60, 0);
  bytes[0] = 27;
  bytes[1] = 0x2C;
  bytes[2] = 0x01;  // line 300
  zvtest::WriteBytes(dir.path() / "ZV17.KJL", bytes);
  zv::Bookmarks b;
  zv::ReadBookmarks(pc, b);
  EXPECT_EQ(b[1].slot, 27);
  EXPECT_EQ(b[1].line, 300);
  bytes.resize(49);
  zvtest::WriteBytes(dir.path() / "ZV17.KJL", bytes);
  zv::ReadBookmarks(pc, b);
  // A file one byte short clears the bookmarks; the 27 from the earlier read must not survive.
  EXPECT_EQ(b[1].slot, 0);
  // 70000 is 0x11170, too large for 16 bits, so the third line byte is tested too. Record 4 starts
  // at (4 - 1) x 5 = 15.
  b[4] = {12, 70000};
  zv::WriteBookmarks(pc, b);
  auto out = zvtest::ReadBytes(dir.path() / "ZV17.KJL");
  ASSERT_EQ(out.size(), 50u);
  EXPECT_EQ(out[15], 12);
  EXPECT_EQ(out[16] | out[17] << 8 | out[18] << 16, 70000);
}

TEST(TextReaderSettings, DefaultsByClass) {
  zv::TextSettings s;
  zv::DefaultTextSettings(s);
  EXPECT_EQ(s.attributeTable['5'], 6);
  EXPECT_EQ(s.attributeTable[0xDB], 6);
  EXPECT_EQ(s.attributeTable[0x8F], 10);  // the capital A with acute
  EXPECT_EQ(s.attributeTable[0x93], 2);   // the small o with double acute
  EXPECT_EQ(s.attributeTable[0], 0);
  EXPECT_EQ(s.highlightColour, 5);
  // The same object is filled again, so the second call must replace the colour values left by the
  // first.
  s.monoMode = 1;
  zv::DefaultTextSettings(s);
  EXPECT_EQ(s.attributeTable['A'], 15);
  // The table goes on past the 256 character codes, and those extra entries need defaults as well.
  EXPECT_EQ(s.attributeTable[260], 15);
}

TEST(TextReaderRun, QuestionsAskedOnlyForWhatTheCommandLineLacks) {
  zvtest::TempDir dir;
  WriteIssue(dir, 10);
  auto given = zv::RunHeadless(zv::Zv17bMain, In(dir), "wait 50\nkey Esc\n", {"S", "N", "3"});
  EXPECT_EQ(given.console.find("Mono"), std::string::npos);
  EXPECT_EQ(given.result.exitCode, 0);
  EXPECT_FALSE(given.result.endedByHost);
  EXPECT_EQ(zvtest::ReadBytes(dir.path() / "ZV17.KJL").size(), 50u);

  // This run shares the directory with the first. A complete ZV17B.CFG would silence the
  // questions, so they also show that leaving with Escape saved no settings.
  auto asked = zv::RunHeadless(zv::Zv17bMain, In(dir), "key S\nkey N\nwait 50\nkey Esc\n", {"S"});
  EXPECT_EQ(asked.console.find("Mono"), std::string::npos);
  EXPECT_NE(asked.console.find("VGA vagy nem?"), std::string::npos);
  EXPECT_NE(asked.console.find("Melyiket"), std::string::npos);
}

TEST(TextReaderRun, MenuLetteringAndViewerPaging) {
  zvtest::TempDir dir;
  std::string caption = WriteIssue(dir, 100);
  auto dump = [&](const char* name) { return (dir.path() / name).string(); };
  std::string script = "key 0\nwait 50\ntext " + dump("menu.txt") + "\nkey Enter\nwait 20\nkey End\nwait 20\ntext " +
                       dump("end.txt") + "\nkey Home\nkey PgDn 2\nkey Up\nwait 20\ntext " + dump("mid.txt") +
                       "\nkey Esc\nwait 20\nkey Esc\nwait 20\n";
  auto run = zv::RunHeadless(zv::Zv17bMain, In(dir), script, {"S", "N", "0"});
  EXPECT_FALSE(run.result.endedByHost);
  auto menu = TextRows(dump("menu.txt"));
  ASSERT_EQ(menu.size(), 25u);
  EXPECT_EQ(menu[0].substr(32, 17), "Zentravolia XVII.");
  // The 19-character lettering runs on from row 2 into row 3 without restarting, so row 3 begins
  // at its fifth character.
  EXPECT_EQ(menu[2].substr(0, 7), "ravolia");  // 80 = 4 x 19 + 4
  auto end = TextRows(dump("end.txt"));
  // The text fills rows 2 to 24, which is 23 lines, so the last top line is 100 - 23 + 1 = 78.
  EXPECT_EQ(end[1].substr(0, 7), "Line 78");
  EXPECT_EQ(end[23].substr(0, 8), "Line 100");
  EXPECT_NE(end[24].find("Sor:   78"), std::string::npos);
  EXPECT_NE(end[24].find("100 %"), std::string::npos);
  auto mid = TextRows(dump("mid.txt"));
  // A page moves 20 lines: 1 + 20 + 20 = 41, and Up makes it 40.
  EXPECT_EQ(mid[1].substr(0, 7), "Line 40");
  EXPECT_NE(mid[24].find(" 51 %"), std::string::npos);  // 39 x 100 / 77 = 50.6
}

TEST(TextReaderRun, ColourSettingsPaintAClassAndKeepBackgroundsBelowEight) {
  zvtest::TempDir dir;
  WriteIssue(dir, 10);
  // Menu 1: End, Up is the settings menu; there "Színbeállítás", then save with the fifth line.
  std::string script =
      "key 0\nwait 20\nkey End\nkey Up\nkey Enter\nwait 20\nkey Down\nkey Enter\nwait 20\n"
      "key Down 2\nkey Enter\nkey Down\nkey Enter\nkey Right\nkey Down 4\nkey Enter\nwait 20\n"  // capitals fg 12
      "key Down 2\nkey Enter\nkey Enter\nkey Right\nkey Down\nkey Enter\nwait 20\n"              // digits bg 1
      "key Esc\nwait 20\nkey Down 3\nkey Enter\nwait 20\nkey Esc\nwait 20\nkey Esc\nwait 20\n";
  auto run = zv::RunHeadless(zv::Zv17bMain, In(dir), script, {"S", "N"});
  EXPECT_FALSE(run.result.endedByHost);
  // The attribute table opens the file, so a character's code is also its offset here.
  auto cfg = zvtest::ReadBytes(dir.path() / "ZV17B.CFG");
  ASSERT_EQ(cfg.size(), 268u);
  // The class takes in the accented capitals, not just A to Z. Right and four Downs land on 8 + 4
  // = 12.
  for (int c : {0x41, 0x5A, 0x8D, 0x8F, 0x90, 0x95, 0x97, 0x98, 0x99, 0x9A, 0xA7}) EXPECT_EQ(cfg[c], 12) << c;
  EXPECT_EQ(cfg['a'], 2);
  // The foreground 6 is kept under the new background 1; had Right counted, the byte would be
  // 0x96.
  EXPECT_EQ(cfg['5'], 0x16);  // Right cannot reach the bright column for a background
  // This code shares the digits' default colour 6 but must stay as it was, because painting goes
  // by class and not by current colour.
  EXPECT_EQ(cfg[0xDB], 6);
}
