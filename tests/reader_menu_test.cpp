// The graphical reader's menu screen, toolbar, help screen, closing screen and the settings
// file on the ways out, driven through the headless host.
#include <gtest/gtest.h>

#include <string>

#include "pc/zoz2.h"
#include "reader/fatal_exit.h"
#include "reader/memory_guard.h"
#include "reader/toolbar.h"
#include "reader_fixture.h"

namespace {

using zv::operator""_z;
using zvtest::ExpectText;
using zvtest::ReaderIssue;
using zvtest::ReaderRun;
using zvtest::RowOf;

using Rgb = std::array<uint8_t, 3>;

// The menus' colours of a settings file written by nothing: background and highlight.
constexpr Rgb kBackground{10, 0, 10}, kHighlight{40, 0, 25};

// Aims at the point RowPoint gives, 3 pixels inside the bar's left end and 8 lines down its 16, so
// the hit stays on the row however long the captions are. The wait parts two clicks, so that a
// test can look at or repeat the first.
std::string Click(const zvtest::MenuRows& l, int row) {
  auto [x, y] = zvtest::RowPoint(l, row);
  return "click left " + std::to_string(x) + " " + std::to_string(y) + "\nwait 50\n";
}

// Enter on the row of `slot` in menu m, from wherever the highlight is.
std::string Choose(uint8_t m, int slot) {
  // Home comes first so that the count starts from row 1: a slot on row 4 takes 3 Downs. Row 1
  // needs none, and the Down line is then left out. RowOf gives 0 for a slot that is not in the
  // menu; no Down is sent then either, and Enter falls on row 1.
  int downs = RowOf(m, slot) - 1;
  return "key Home\n" + (downs > 0 ? "key Down " + std::to_string(downs) + "\n" : "") + "key Enter\nwait 100\n";
}

// Appended to a script that has just left the menus. The first wait lets the closing screen come
// up, and Enter ends it; without a key or click the program would still be waiting there when the
// script runs out, and Exited() would be false.
constexpr const char* kLeaveClosingScreen = "wait 100\nkey Enter\nwait 100\n";

// Each case starts a fresh run with the highlight on row 1 and names the row it must end on. The
// row count comes from Layout, so the cases follow the content table when entries are added.
TEST(ReaderMenu, KeysMoveTheHighlightAndWrap) {
  const int rows = zvtest::Layout(1).rows;
  // Two Downs must reach row 3 without wrapping. With two rows they would already be back on row
  // 1, and the Home and PgUp cases would pass without those keys doing anything.
  ASSERT_GE(rows, 3);
  const std::string down = "key Down\n";
  const std::pair<std::string, int> cases[] = {
      {"", 1},
      {down, 2},
      {"key Up\n", rows},
      {"key Down " + std::to_string(rows) + "\n", 1},
      {"key End\n", rows},
      {"key PgDn\n", rows},
      {down + down + "key Home\n", 1},
      {down + down + "key PgUp\n", 1},
      {"key End\nkey Up\n", rows - 1},
      // Extended keys that are no movement, letters and digits leave the highlight where it is.
      {down + "key Ctrl-F1\nkey Ctrl-F10\nkey Left\nkey Right\nkey F1\n", 2},
      {down + "key a\nkey 5\nkey Space\n", 2},
  };
  ReaderIssue issue;
  for (const auto& [keys, row] : cases) {
    ReaderRun run(issue.Options(), std::string(zvtest::kToMenu) + keys + "wait 100\n");
    EXPECT_EQ(zvtest::ShownMenu(run), 1) << keys;
    // The highlight is a palette change, not a redraw: the bar of row r holds index 230 + r, and
    // the chosen row is the one whose DAC entry has the highlight colour. ShownMenu reads indices
    // alone, so it finds the menu wherever the highlight is.
    EXPECT_EQ(zvtest::RowsWithColour(run, kHighlight), std::vector<int>{row}) << keys;
    // All 16 bar entries are counted, also those of rows the menu does not use: one highlighted
    // leaves 15 in the background colour.
    EXPECT_EQ(zvtest::RowsWithColour(run, kBackground).size(), 15u) << keys;
    EXPECT_FALSE(run.Exited()) << keys;
  }
}

TEST(ReaderMenu, FirstClickMovesTheHighlightSecondClickChooses) {
  ReaderIssue issue;
  const zvtest::MenuRows menu1 = zvtest::Layout(1);
  const int demoscene = RowOf(1, 3);  // slot 3 leads to menu 2
  // The highlight starts on row 1, where a single click would already be the choosing one, so the
  // row under test has to be another.
  ASSERT_NE(demoscene, 1);
  {
    ReaderRun run(issue.Options(), std::string(zvtest::kToMenu) + Click(menu1, demoscene));
    EXPECT_EQ(zvtest::ShownMenu(run), 1);
    EXPECT_EQ(zvtest::RowsWithColour(run, kHighlight), std::vector<int>{demoscene});
  }
  {
    ReaderRun run(issue.Options(), std::string(zvtest::kToMenu) + Click(menu1, demoscene) + Click(menu1, demoscene));
    EXPECT_EQ(zvtest::ShownMenu(run), 2);
    // A menu entered from its parent starts with the highlight on its first row.
    EXPECT_EQ(zvtest::RowsWithColour(run, kHighlight), std::vector<int>{1});
  }
}

// Going back must put the highlight on the row the submenu was chosen from, not on row 1, which is
// why the expected rows are looked up with RowOf for the slot that led down.
TEST(ReaderMenu, EscapeBackButtonAndRightButtonGoToTheParent) {
  ReaderIssue issue;
  const std::string toMenu2 = std::string(zvtest::kToMenu) + Choose(1, 3);
  const std::string toMenu5 = toMenu2 + Choose(2, 9);  // target " 5"
  struct Case {
    std::string script;
    int menu, row;
  };
  // The click at 210,360 lies on the back button, whose left edge is at 199; the one at 320,200
  // lies above the toolbar. The last case first moves to row 2, so that a menu wrongly reset or
  // redrawn from its start would show as row 1.
  const Case cases[] = {
      {toMenu2, 2, 1},
      {toMenu5, 5, 1},
      {toMenu5 + "key Esc\nwait 100\n", 2, RowOf(2, 9)},
      {toMenu5 + "key Esc\nwait 100\nkey Esc\nwait 100\n", 1, RowOf(1, 3)},
      {toMenu2 + "click left 210 360\nwait 100\n", 1, RowOf(1, 3)},
      {toMenu2 + "click right 320 200\nwait 100\n", 1, RowOf(1, 3)},
      // In menu 1 the back button is disabled and the right button does nothing.
      {std::string(zvtest::kToMenu) + "key Down\nclick left 210 360\nwait 100\nclick right 320 200\nwait 100\n", 1, 2},
  };
  for (const Case& c : cases) {
    ReaderRun run(issue.Options(), c.script);
    EXPECT_FALSE(run.Exited()) << c.script;
    EXPECT_EQ(zvtest::ShownMenu(run), c.menu) << c.script;
    EXPECT_EQ(zvtest::RowsWithColour(run, kHighlight), std::vector<int>{c.row}) << c.script;
  }
  // Menu 5 -> 2 -> 1 -> the closing screen.
  ReaderRun run(issue.Options(), toMenu5 + "key Esc\nwait 100\nkey Esc\nwait 100\nkey Esc\n" + kLeaveClosingScreen);
  EXPECT_TRUE(run.Exited());
  EXPECT_EQ(run.result.exitCode, 0);
}

// Component i of a shown colour is the stored component that order[i] names, counted from 1. Order
// 2 3 1 turns 4 5 6 into 5 6 4; it is the one case that tells this rule from its inverse, which
// would give 6 4 5.
TEST(ReaderMenu, PaletteGoesThroughTheChannelOrder) {
  // Stored triples: background 1 2 3, highlight 4 5 6, text 21 22 23 and 31 32 33, and entry 10
  // of the test's working palette 10 30 6; each shown with its components in the channel order.
  struct Case {
    Rgb order, background, highlight, text, emphasis, entry10;
  };
  const Case cases[] = {
      {{1, 2, 3}, {1, 2, 3}, {4, 5, 6}, {21, 22, 23}, {31, 32, 33}, {10, 30, 6}},
      {{3, 2, 1}, {3, 2, 1}, {6, 5, 4}, {23, 22, 21}, {33, 32, 31}, {6, 30, 10}},
      {{1, 1, 1}, {1, 1, 1}, {4, 4, 4}, {21, 21, 21}, {31, 31, 31}, {10, 10, 10}},
      {{2, 3, 1}, {2, 3, 1}, {5, 6, 4}, {22, 23, 21}, {32, 33, 31}, {30, 6, 10}},
  };
  for (const Case& c : cases) {
    ReaderIssue issue;
    zv::Config config;
    config.channelOrder = c.order;
    // The first triple is the background and the second the highlight; the other nine values only
    // fill the array and are not checked here.
    config.interfaceColours = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    config.textColours = {21, 22, 23, 31, 32, 33};
    issue.WriteConfig(config);
    ReaderRun run(issue.Options(), std::string(zvtest::kToMenu) + "key Down\nwait 100\n");
    const std::string name = std::to_string(c.order[0]) + std::to_string(c.order[1]) + std::to_string(c.order[2]);
    ASSERT_EQ(zvtest::ShownMenu(run), 1) << name;
    EXPECT_EQ(run.Dac(0), c.background) << name;
    // The script's one Down puts the highlight on row 2, so entry 232 alone differs from the other
    // bar entries.
    for (int r = 1; r <= 16; ++r) EXPECT_EQ(run.Dac(230 + r), r == 2 ? c.highlight : c.background) << name << r;
    EXPECT_EQ(run.Dac(254), c.text) << name;
    EXPECT_EQ(run.Dac(255), c.emphasis) << name;
    // Things() gives entry i the triple i, 3i and 7i, each modulo 64; for 10 that is 10, 30 and 70
    // - 64 = 6. This shows that colours from the graphics file pass through the order as well as
    // those from the settings.
    EXPECT_EQ(run.Dac(10), c.entry10) << name;
  }
  // 3, 2, 1 exchanges red and blue of the default highlight.
  ReaderIssue issue;
  zv::Config swapped;
  swapped.channelOrder = {3, 2, 1};
  issue.WriteConfig(swapped);
  ReaderRun run(issue.Options(), std::string(zvtest::kToMenu) + "wait 100\n");
  EXPECT_EQ(run.Dac(231), (Rgb{25, 0, 40}));
}

// The toolbar button images drawn at each button's place: button b shows image `image`.
struct ShownButton {
  // x is the button's left edge in pixels; image counts from 1, as in Things().
  int x, image;
};

// Looks at one pixel well inside each button. Every image is one solid colour, so image 15 must
// read 100 + 15 = 115 there. The page is given by number and need not be the one on the screen.
void ExpectButtons(const ReaderRun& run, int page, std::initializer_list<ShownButton> buttons,
                   const std::string& what) {
  for (const ShownButton& b : buttons)
    EXPECT_EQ(run.OnPage(page, b.x + 20, zv::kToolbarY + 28), zvtest::kButtonColour + b.image)
        << what << " page " << page << " x " << b.x;
}

// Both pages are checked because the program draws on one while the other may be shown; a button
// brought up to date on one page only would flicker between two states.
TEST(ReaderToolbar, MenuStatesOnBothPages) {
  ReaderIssue issue;
  ReaderRun menu1(issue.Options(), std::string(zvtest::kToMenu) + "wait 100\n");
  for (int page = 0; page < 2; ++page)
    ExpectButtons(menu1, page,
                  {{19, 1},
                   {64, 5},
                   {109, 7},
                   {154, 3},
                   {199, 15},
                   {244, 19},
                   {377, 17},
                   {422, 12},
                   {467, 13},
                   {512, 21},
                   {545, 21},
                   {591, 10}},
                  "menu 1");
  // A bookmark makes button 7 enabled; a submenu enables the back button.
  zv::Config c;
  // Any one filled bookmark is enough; the button at 467 then changes from image 13 to 14.
  c.bookmarks[4] = {100, 1};
  issue.WriteConfig(c);
  ReaderRun menu2(issue.Options(), std::string(zvtest::kToMenu) + Choose(1, 3));
  ASSERT_EQ(zvtest::ShownMenu(menu2), 2);
  for (int page = 0; page < 2; ++page)
    ExpectButtons(menu2, page, {{199, 16}, {467, 14}, {422, 12}, {591, 10}}, "menu 2");
}

// Calls the toolbar code directly, without running the program. After each draw a pixel of every
// button is overwritten with 7, a value no button image holds, so a pixel still at 7 later proves
// that the button was not drawn again.
TEST(ReaderToolbar, DrawsOnlyWhatChangedOnEachPage) {
  zv::Pc pc;
  auto z = std::make_unique<zv::Zv17>(pc);
  ASSERT_EQ(zv::VesaSetMode(pc, z->display, 0x100, true), 0);
  // Images are numbered from 1, so element 0 stays empty. The toolbar gets bare pointers into
  // these buffers, which must therefore neither move nor be freed before the last draw.
  std::vector<std::vector<uint8_t>> images(zv::kButtonImages + 1);
  for (int i = 1; i <= zv::kButtonImages; ++i) {
    int w = i <= 20 ? 33 : 67;
    // One byte per pixel plus 4 in front for the size: 33 x 33 + 4 = 1093 and 67 x 33 + 4 = 2215,
    // the same sizes as in ThingsFile. The size is set after the fill, which would otherwise
    // overwrite it.
    images[i].assign(static_cast<size_t>(w) * 33 + 4, static_cast<uint8_t>(zvtest::kButtonColour + i));
    zv::SetImageSize(images[i].data(), static_cast<uint16_t>(w), 33);
    z->images.buttons[i] = images[i].data();
  }
  uint8_t* vram = pc.video.VramForTests();
  // Returns a reference, so the same helper reads a button's pixel and plants the mark in it. Page
  // 1 begins 400 lines of 640 bytes after page 0.
  auto at = [&](int page, int x) -> uint8_t& { return vram[(page * 400u + zv::kToolbarY + 10) * 640u + x + 10]; };
  // Indexed by button number, 1 to 9; the leading 0 is only padding.
  const int xs[] = {0, 19, 109, 199, 244, 377, 422, 467, 512, 591};

  z->display.DrawPage = 0;
  zv::MenuToolbar(z->pc, z->display, z->toolbar, z->images, z->nav.currentMenu, z->config.bookmarks, z->music.state);
  for (int b = 1; b <= 9; ++b) {
    EXPECT_EQ(z->toolbar.toolbarDrawn[0][b], z->toolbar.toolbarState[b]) << b;
    // What has been drawn is kept per page, so drawing on page 0 must leave page 1's record at 0
    // and its pixels untouched.
    EXPECT_EQ(z->toolbar.toolbarDrawn[1][b], 0) << b;
    EXPECT_NE(at(0, xs[b]), 0) << b;
    EXPECT_EQ(at(1, xs[b]), 0) << b;
    at(0, xs[b]) = 7;  // anything drawn again would cover this
  }
  zv::DrawToolbar(z->pc, z->display, z->toolbar, z->images);
  for (int b = 1; b <= 9; ++b) EXPECT_EQ(at(0, xs[b]), 7) << "redrawn " << b;

  // The other page gets every button once.
  z->display.DrawPage = zv::kPageLines;
  zv::DrawToolbar(z->pc, z->display, z->toolbar, z->images);
  for (int b = 1; b <= 9; ++b) {
    EXPECT_EQ(z->toolbar.toolbarDrawn[1][b], z->toolbar.toolbarState[b]) << b;
    EXPECT_NE(at(1, xs[b]), 0) << b;
    at(1, xs[b]) = 7;
  }
  zv::DrawToolbar(z->pc, z->display, z->toolbar, z->images);
  for (int b = 1; b <= 9; ++b) EXPECT_EQ(at(1, xs[b]), 7) << "redrawn " << b;

  // One changed state redraws that button alone, on the page drawn on.
  z->toolbar.toolbarState[6] = zv::kDisabled;
  zv::DrawToolbar(z->pc, z->display, z->toolbar, z->images);
  // Button 6 is the one at 422, and its disabled image is number 11, colour 111. The others must
  // still carry the mark.
  for (int b = 1; b <= 9; ++b) EXPECT_EQ(at(1, xs[b]), b == 6 ? zvtest::kButtonColour + 11 : 7) << b;
  // Page 0 still has its old picture of button 6, since drawing went to page 1 alone.
  EXPECT_EQ(at(0, xs[6]), 7);
  // A cleared table forces everything.
  zv::ClearToolbarDrawn(z->toolbar);
  // With the record cleared no button counts as drawn, so the marks on page 1 must all disappear
  // although no state has changed.
  zv::DrawToolbar(z->pc, z->display, z->toolbar, z->images);
  for (int b = 1; b <= 9; ++b) EXPECT_NE(at(1, xs[b]), 7) << b;
}

constexpr const char* kOpenHelp = "click left 430 360\nwait 100\n";

// Tests the top left pixel of both headings. The glyphs are solid blocks and the title pictures
// use indices 0 to 63 only, so 254 at these points comes from text.
bool HelpShown(const ReaderRun& run) { return run.Shown(8, 48) == 254 && run.Shown(328, 48) == 254; }

TEST(ReaderHelp, ScreenTextsButtonsAndToolbar) {
  ReaderIssue issue;
  ReaderRun run(issue.Options(), std::string(zvtest::kToMenu) + kOpenHelp);
  ASSERT_TRUE(HelpShown(run));
  ExpectText(run, 8, 48, 11, 254, "Zentravolia");
  // The string is only a label for failure messages. What is tested is the place, the colour and
  // the length: 31 glyphs from x = 328 end at 328 + 248 - 1 = 575, and pixel 576 must differ.
  ExpectText(run, 328, 48, 31, 254, "Segítség");
  ExpectText(run, 264, 116, 17, 255, "Beállítgatgatások");
  ExpectText(run, 264, 164, 34, 255, "Visszalépés");
  ExpectText(run, 264, 180, 30, 255, "ugrik");
  ExpectText(run, 264, 213, 22, 255, "Könyvjelző");
  ExpectText(run, 264, 253, 9, 255, "Vurlitzer");
  ExpectText(run, 264, 293, 7, 255, "Bumm...");
  // The buttons, enabled beside disabled, and the copy of the settings area of the bottom bar.
  const std::tuple<int, int, int> images[] = {{168, 164, 16}, {208, 164, 15}, {168, 204, 14}, {208, 204, 13},
                                              {91, 244, 22},  {171, 244, 21}, {168, 284, 10}, {208, 284, 9}};
  for (auto [x, y, image] : images)
    EXPECT_EQ(run.Shown(x + 20, y + 20), zvtest::kButtonColour + image) << x << "," << y;
  EXPECT_EQ(run.Shown(168 + 36, 87 + 33), zvtest::kBottomBarColour);
  // Only the back button is enabled.
  ExpectButtons(run, static_cast<int>(run.pc->video.DisplayStart() / 640 / 400),
                {{199, 16}, {422, 11}, {467, 13}, {591, 9}}, "help");
  EXPECT_FALSE(run.Exited());
}

TEST(ReaderHelp, LeftByEscapeBackButtonOrRightClickAbove) {
  ReaderIssue issue;
  // The Down before opening help puts the highlight on row 2, so that the return can be seen to
  // keep it.
  const std::string open = std::string(zvtest::kToMenu) + "key Down\nwait 50\n" + kOpenHelp;
  const std::pair<const char*, bool> cases[] = {
      {"key Esc\n", true},
      {"click left 210 360\n", true},
      {"click right 320 200\n", true},
      {"key Enter\nkey a\nkey Down\nkey Alt-F1\n", false},
      {"click right 320 360\n", false},
      {"click left 430 360\nclick left 600 360\n", false},  // not even the exit button
  };
  for (auto [action, leaves] : cases) {
    ReaderRun run(issue.Options(), open + action + "wait 100\n");
    EXPECT_FALSE(run.Exited()) << action;
    EXPECT_EQ(HelpShown(run), !leaves) << action;
    if (!leaves) continue;
    EXPECT_EQ(zvtest::ShownMenu(run), 1) << action;
    EXPECT_EQ(zvtest::RowsWithColour(run, kHighlight), std::vector<int>{2}) << action;
    // Neither page keeps the help screen's headings.
    for (int page = 0; page < 2; ++page) {
      EXPECT_NE(run.OnPage(page, 8, 48), 254) << action << page;
      EXPECT_NE(run.OnPage(page, 400, 50), 254) << action << page;
    }
    // DisplayStart counts bytes: divided by 640 it gives lines, and by 400 the page, so 256000 is
    // page 1.
    ExpectButtons(run, static_cast<int>(run.pc->video.DisplayStart() / 640 / 400), {{199, 15}, {422, 12}, {591, 10}},
                  action);
  }
}

// Where a ZOZ-2 text stands in text memory: its row, or -1.
int TextRow(zv::Pc& pc, std::string_view text, int& column) {
  // Each cell takes two bytes, the character and then its attribute. Rows are compared one at a
  // time, so a text broken across two rows is not found; column is set only when there is a match.
  const uint8_t* cells = pc.video.TextSegment(0xB800);
  for (int row = 0; row < 25; ++row) {
    std::string line;
    for (int col = 0; col < 80; ++col) line += static_cast<char>(cells[(row * 80 + col) * 2]);
    size_t at = line.find(text);
    if (at != std::string::npos) {
      column = static_cast<int>(at);
      return row;
    }
  }
  return -1;
}

// The low four bits of the attribute are the foreground colour, which the callers mask out.
uint8_t Attribute(zv::Pc& pc, int row, int column) { return pc.video.TextSegment(0xB800)[(row * 80 + column) * 2 + 1]; }

TEST(ReaderExit, ClosingScreenEndsOnEnterEscapeSpaceOrLeftClick) {
  ReaderIssue issue;
  const std::string closing = std::string(zvtest::kToMenu) + "key Esc\nwait 100\n";
  const std::pair<const char*, bool> cases[] = {
      {"key a\n", false},       {"key 1\nkey Down\nkey F1\n", false},
      {"click right\n", false}, {"key Enter\n", true},
      {"key Esc\n", true},      {"key Space\n", true},
      {"click left\n", true},   {"key a\nkey Enter\n", true},
  };
  for (auto [action, ends] : cases) {
    ReaderRun run(issue.Options(), closing + action + "wait 100\n");
    EXPECT_EQ(run.Exited(), ends) << action;
    // A key that does not end the screen leaves the program waiting until the script runs out, and
    // the host then ends it. Exited and endedByHost must thus be opposites.
    EXPECT_EQ(run.result.endedByHost, !ends) << action;
    if (ends) {
      EXPECT_EQ(run.result.exitCode, 0) << action;
    }
    // The closing screen stands either way, the settings already saved.
    EXPECT_EQ(issue.Config().size(), 75u) << action;
  }
}

// The window closed while the closing screen waits: it ends as a key would, the screen printed once.
TEST(ReaderExit, WindowClosedOnTheClosingScreenEndsItOnce) {
  ReaderIssue issue;
  ReaderRun run(issue.Options(), std::string(zvtest::kToMenu) + "key Esc\nwait 100\nquit\n");
  EXPECT_TRUE(run.Exited());
  EXPECT_EQ(run.result.exitCode, 0);
  auto count = [&](std::string_view what) {
    size_t n = 0;
    for (size_t at = run.console.find(what); at != std::string::npos; at = run.console.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("zentravolia@zv17.hu"), 1u) << run.console;
  EXPECT_EQ(count("Exiting..."), 1u);
  EXPECT_EQ(issue.Config().size(), 75u);
}

TEST(ReaderExit, ClosingScreenBannersAndContactLinesInTheirColours) {
  ReaderIssue issue;
  ReaderRun run(issue.Options(), std::string(zvtest::kToMenu) + "key Esc\nwait 100\n");
  zv::Pc& pc = *run.pc;
  int column = 0;
  // The screen is searched byte by byte, so accented text has to go through _z first; the plain
  // ASCII address below needs no such step.
  const int heading = TextRow(pc, u8"Zentravolia szerkesztőség"_z, column);
  ASSERT_GE(heading, 0) << run.console;
  EXPECT_EQ(Attribute(pc, heading, column) & 0x0F, 11);
  const int postal = TextRow(pc, u8"1172 Budapest, Postafiók 17"_z, column);
  ASSERT_EQ(postal, heading + 1);
  EXPECT_EQ(Attribute(pc, postal, column) & 0x0F, 10);
  const int mail = TextRow(pc, "zentravolia@zv17.hu", column);
  ASSERT_EQ(mail, heading + 2);
  EXPECT_EQ(Attribute(pc, mail, column) & 0x0F, 10);
  EXPECT_EQ(Attribute(pc, mail, 0) & 0x0F, 11);            // the label
  // The address is 19 characters long, so column + 20 is the second cell after it.
  EXPECT_EQ(Attribute(pc, mail, column + 20) & 0x0F, 11);  // the remark after the address
  // Two seven-line banners of full blocks, yellow then white, none wider than 79 columns.
  const uint8_t* cells = pc.video.TextSegment(0xB800);
  int yellow = 0, white = 0;
  for (int row = 0; row < heading; ++row) {
    int last = -1, colour = 0;
    // Keeps the rightmost block of the row and its colour; a row without blocks leaves last at -1
    // and is not counted.
    for (int col = 0; col < 80; ++col)
      if (cells[(row * 80 + col) * 2] == 219) last = col, colour = cells[(row * 80 + col) * 2 + 1] & 0x0F;
    if (last < 0) continue;
    EXPECT_LT(last, 79) << row;
    (colour == 14 ? yellow : white) += 1;
    EXPECT_TRUE(colour == 14 || colour == 15) << row;
  }
  EXPECT_EQ(yellow, 7);
  EXPECT_EQ(white, 7);
}

// The saved file must match byte for byte the one the run started with, so values the program
// never uses, such as the changed interface colour, have to survive loading and saving too.
TEST(ReaderConfig, SavedOnEveryNormalWayOut) {
  const std::pair<const char*, std::string> ways[] = {
      {"Exit row", "key End\nkey Enter\n"},
      {"Escape in menu 1", "key Esc\n"},
      {"exit button", "click left 600 360\n"},
      {"exit button from a submenu", Choose(1, 3) + "click left 600 360\n"},
      {"window closed", "quit\n"},
  };
  zv::Config saved;
  saved.bookmarks[2] = {30, -5};
  saved.interfaceColours[12] = 33;  // one of the colours this program only carries along
  for (const auto& [name, way] : ways) {
    ReaderIssue issue;
    issue.WriteConfig(saved);
    const zvtest::Bytes before = issue.Config();
    std::filesystem::remove(issue.dir / "ZV17.CFG");
    issue.WriteConfig(saved);
    ReaderRun run(issue.Options(), std::string(zvtest::kToMenu) + way + kLeaveClosingScreen);
    EXPECT_TRUE(run.Exited()) << name << run.console;
    EXPECT_EQ(run.result.exitCode, 0) << name;
    EXPECT_EQ(issue.Config(), before) << name;
    // No temporary file may be left beside the settings once the save is done.
    EXPECT_FALSE(std::filesystem::exists(issue.dir / zv::kConfigTempName)) << name;
  }
}

// The script is an ordinary way out that would save the settings, so only the failure can keep the
// file from appearing. ReaderIssue creates no settings file of its own, hence HasConfig() is true
// only if the run wrote one.
TEST(ReaderConfig, NeverWrittenOnAFatalPath) {
  struct Case {
    const char* name;
    uint32_t heapBytes;
    int readsBeforeFailure;
    const char* message;
  };
  const Case cases[] = {
      {"out of memory", 40 * 1024, -1, "Nincs elég memória a ZV biztonságos futtatásához."},
      {"read error", 512 * 1024, 6, "Runtime error"},
  };
  for (const Case& c : cases) {
    ReaderIssue issue;
    zv::PcOptions o = issue.Options();
    o.heapBytes = c.heapBytes;
    // The last argument runs after the PC is built and before the program starts, so the fault is
    // already in place at the first read.
    ReaderRun run(o, std::string(zvtest::kToMenu) + "key Esc\n" + kLeaveClosingScreen, zv::Zv17Main,
                  [&](zv::Pc& pc) { pc.dos.Faults().readsBeforeFailure = c.readsBeforeFailure; });
    EXPECT_NE(run.result.exitCode, 0) << c.name;
    // The program must end by itself with an error code, not be stopped by the script running out.
    EXPECT_FALSE(run.result.endedByHost) << c.name;
    EXPECT_NE(run.console.find(c.message), std::string::npos) << c.name << run.console;
    EXPECT_FALSE(run.Exited()) << c.name;
    EXPECT_FALSE(issue.HasConfig()) << c.name;
  }
}

}  // namespace
