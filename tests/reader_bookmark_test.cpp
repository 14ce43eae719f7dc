// Bookmarks of the graphical reader: Alt-F recall from the menus, the recall screen, and the set
// screen that the viewer opens, driven through the headless host.
#include <gtest/gtest.h>

#include <string>

#include "reader/bookmark_screen.h"
#include "reader/exit_screen.h"
#include "reader/menu_frame.h"
#include "reader/zv17_parts.h"
#include "reader_fixture.h"

namespace {

using zvtest::ExpectText;
using zvtest::ReaderIssue;
using zvtest::ReaderRun;
using zvtest::RowOf;

// The cursor's hot spot lies this far right of and below the mouse position the script gives.
constexpr int kHotX = 3, kHotY = 1;

std::vector<int> Highlighted(const ReaderRun& run) {
  zv::Config defaults;
  return zvtest::RowsWithColour(
      run, {defaults.interfaceColours[3], defaults.interfaceColours[4], defaults.interfaceColours[5]});
}

// A left click with the hot spot at (x, y).
std::string ClickAt(int x, int y) {
  return "click left " + std::to_string(x - kHotX) + " " + std::to_string(y - kHotY) + "\nwait 50\n";
}

constexpr int kSubmenuSlot = 20;  // "Vissza" of menu 2: a row that is no article
constexpr int kFarSlot = 100;     // the exit row: no article
constexpr int kEmptySlot = 80;    // in the table's range, but no menu's row

zv::Config WithBookmarks() {
  zv::Config c;
  c.bookmarks[3] = {kSubmenuSlot, 1};
  c.bookmarks[5] = {kFarSlot, 1};
  c.bookmarks[7] = {kEmptySlot, 1};  // only an edited file holds such a bookmark
  return c;
}

bool HeadingsShown(const ReaderRun& run) { return run.Shown(8, 48) == 254 && run.Shown(328, 48) == 254; }

const std::string kOpenRecall = std::string(zvtest::kToMenu) + "key Down\nwait 50\n" + ClickAt(480, 360) + "wait 50\n";

TEST(ReaderBookmarks, NoneSetButtonDisabledAndAltFDoesNothing) {
  ReaderIssue issue;
  std::string keys;
  for (int n = 1; n <= 10; ++n) keys += "key Alt-F" + std::to_string(n) + "\n";
  ReaderRun run(issue.Options(), kOpenRecall + keys + "wait 100\n");
  EXPECT_FALSE(HeadingsShown(run));
  EXPECT_EQ(zvtest::ShownMenu(run), 1);
  EXPECT_EQ(Highlighted(run), std::vector<int>{2});
  EXPECT_EQ(run.Shown(467 + 20, 349 + 28), zvtest::kButtonColour + 13);  // drawn disabled
}

TEST(ReaderBookmarks, AltFRecallsOnlyRecallableBookmarks) {
  ReaderIssue issue;
  issue.WriteConfig(WithBookmarks());
  struct Case {
    std::string keys;
    int menu, row;
  };
  const Case cases[] = {
      {"key Alt-F3\n", 2, RowOf(2, kSubmenuSlot)},
      // The menu left keeps its row: back in menu 1 the row selected before the recall.
      {"key Alt-F3\nwait 100\nkey Esc\n", 1, 2},
      {"key Alt-F5\n", 1, 2},  // slot 100: shown as set, never recalled
      {"key Alt-F1\nkey Alt-F10\n", 1, 2},
      {"key Ctrl-F3\n", 1, 2},
      // An empty slot belongs to no menu: the reader stays where it is.
      {"key Alt-F7\n", 1, 2},
      {"key Alt-F7\nwait 100\nkey Down\n", 1, 3},
  };
  for (const Case& c : cases) {
    ReaderRun run(issue.Options(), std::string(zvtest::kToMenu) + "key Down\nwait 50\n" + c.keys + "wait 100\n");
    EXPECT_EQ(zvtest::ShownMenu(run), c.menu) << c.keys;
    EXPECT_EQ(Highlighted(run), std::vector<int>{c.row}) << c.keys;
    EXPECT_FALSE(run.Exited()) << c.keys;
  }
}

// What both variants show below their own texts: numbers, marks, the back button alone.
void ExpectNumbersMarksAndToolbar(const ReaderRun& run, const zv::Config& c) {
  for (int n = 1; n <= 9; ++n) ExpectText(run, 40 * n + 97, 272, 1, static_cast<uint8_t>(82 + n), std::to_string(n));
  ExpectText(run, 493, 272, 2, 92, "10");
  for (int n = 1; n <= 10; ++n) {
    uint8_t mark = zv::BookmarkSet(c.bookmarks[n]) ? zvtest::kRadioOnColour : zvtest::kRadioOffColour;
    EXPECT_EQ(run.Shown(40 * n + 88, 288), mark) << n;
    EXPECT_EQ(run.Shown(40 * n + 114, 314), mark) << n;
  }
  const std::pair<int, int> buttons[] = {{199, 16}, {422, 11}, {467, 13}, {512, 21}, {591, 9}};
  for (auto [x, image] : buttons) EXPECT_EQ(run.Shown(x + 20, 349 + 28), zvtest::kButtonColour + image) << x;
}

TEST(ReaderBookmarks, RecallScreenShowsTextsNumbersAndMarks) {
  ReaderIssue issue;
  issue.WriteConfig(WithBookmarks());
  ReaderRun run(issue.Options(), kOpenRecall);
  ASSERT_TRUE(HeadingsShown(run));
  ExpectText(run, 8, 48, 11, 254, "Zentravolia");
  ExpectText(run, 328, 48, 21, 254, "Könyvjelzők előhozása");
  ExpectText(run, 196, 88, 31, 255, "Mire is jók");
  ExpectText(run, 24, 120, 78, 255, "Természetesen");
  for (int y = 136; y <= 216; y += 16) ExpectText(run, 0, y, 80, 255, std::to_string(y));
  ExpectText(run, 0, 232, 79, 255, "232");
  ExpectText(run, 0, 248, 20, 255, "üres pozíciót jelöl.");
  ExpectNumbersMarksAndToolbar(run, WithBookmarks());
}

TEST(ReaderBookmarks, RecallScreenActions) {
  ReaderIssue issue;
  issue.WriteConfig(WithBookmarks());
  const int mark3 = 40 * 3 + 97;  // the click area of mark 3 starts here...
  const int end3 = 40 * 3 + 123;  // ...and ends here
  struct Case {
    std::string action;
    bool stays;
    int menu, row;
  };
  const int recalled = RowOf(2, kSubmenuSlot);
  const Case cases[] = {
      {"key Esc\n", false, 1, 2},
      {ClickAt(215, 365), false, 1, 2},  // back button
      {"click right 320 200\n", false, 1, 2},
      {"key Alt-F3\n", false, 2, recalled},
      {ClickAt(mark3, 300), false, 2, recalled},
      {ClickAt(end3, 314), false, 2, recalled},
      {ClickAt(mark3 - 1, 300), true, 0, 0},  // on the mark's image, left of its click area
      {ClickAt(end3 + 1, 300), true, 0, 0},
      {ClickAt(40 * 5 + 100, 300), true, 0, 0},  // slot 150
      {"key Alt-F5\n", true, 0, 0},
      {ClickAt(40 * 1 + 100, 300), true, 0, 0},  // not set
      {ClickAt(40 * 7 + 100, 300), true, 0, 0},  // an empty slot
      {"key Alt-F1\nkey Ctrl-F3\nkey 3\nkey Enter\nkey Down\n", true, 0, 0},
      {"click right 320 360\n", true, 0, 0},
  };
  for (const Case& c : cases) {
    ReaderRun run(issue.Options(), kOpenRecall + c.action + "wait 100\n");
    EXPECT_FALSE(run.Exited()) << c.action;
    EXPECT_EQ(HeadingsShown(run), c.stays) << c.action;
    if (c.stays) continue;
    EXPECT_EQ(zvtest::ShownMenu(run), c.menu) << c.action;
    EXPECT_EQ(Highlighted(run), std::vector<int>{c.row}) << c.action;
    for (int page = 0; page < 2; ++page) EXPECT_NE(run.OnPage(page, 328, 48), 254) << c.action << page;
  }
}

// The set screen as the viewer opens it: for the article of slot 41 with line -7 at the top
// (a negative line shows the sign extension in the file), then the closing screen.
void SetScreenEntry(zv::Pc& pc, const std::vector<std::string>&) {
  auto z = std::make_unique<zv::Zv17>(pc);
  zv::StartUp(*z);
  zv::BookmarkSetScreen({z->pc, z->display, z->cursor, z->text, z->toolbar, z->images}, z->config.bookmarks, 41, -7);
  zv::ExitScreen(zv::ExitPartsOf(*z));
}

std::array<uint8_t, 5> SavedBookmark(const zvtest::Bytes& cfg, int n) {
  std::array<uint8_t, 5> b{};
  std::copy_n(cfg.begin() + 25 + 5 * (n - 1), 5, b.begin());
  return b;
}

TEST(ReaderBookmarks, SetScreenTextsAndMarks) {
  ReaderIssue issue;
  issue.WriteConfig(WithBookmarks());
  ReaderRun run(issue.Options(), zvtest::kToMenu, SetScreenEntry);
  ASSERT_TRUE(HeadingsShown(run));
  ExpectText(run, 328, 48, 22, 254, "Könyvjelzők beállítása");
  ExpectText(run, 0, 136, 80, 255, "136");
  ExpectText(run, 0, 232, 80, 255, "232");
  ExpectText(run, 0, 248, 62, 255, "lenyomásával");
  ExpectNumbersMarksAndToolbar(run, WithBookmarks());
}

TEST(ReaderBookmarks, SetScreenSetsThePickedBookmarkOnly) {
  const std::array<uint8_t, 5> set = {41, 0xF9, 0xFF, 0xFF, 0xFF};
  const std::array<uint8_t, 5> was3 = {kSubmenuSlot, 1, 0, 0, 0}, was5 = {kFarSlot, 1, 0, 0, 0},
                               was7 = {kEmptySlot, 1, 0, 0, 0}, empty{};
  struct Case {
    std::string action;
    int n;  // the bookmark set, 0: none
  };
  const Case cases[] = {
      {"key Ctrl-F3\n", 3}, {"key Ctrl-F10\n", 10}, {ClickAt(40 * 7 + 100, 300), 7},
      {"key Esc\n", 0},     {ClickAt(215, 365), 0}, {"click right 320 200\n", 0},
  };
  for (const Case& c : cases) {
    ReaderIssue issue;
    issue.WriteConfig(WithBookmarks());
    // Keys the set screen ignores come first.
    ReaderRun run(issue.Options(),
                  std::string(zvtest::kToMenu) + "key Alt-F3\nkey 3\nkey a\nkey Enter\n" + ClickAt(40 * 7 + 94, 300) +
                      c.action + "wait 100\nkey Enter\nwait 100\n",
                  SetScreenEntry);
    ASSERT_TRUE(run.Exited()) << c.action;
    zvtest::Bytes cfg = issue.Config();
    ASSERT_EQ(cfg.size(), 75u);
    for (int n = 1; n <= 10; ++n) {
      std::array<uint8_t, 5> want = n == c.n ? set : n == 3 ? was3 : n == 5 ? was5 : n == 7 ? was7 : empty;
      EXPECT_EQ(SavedBookmark(cfg, n), want) << c.action << " bookmark " << n;
    }
  }
}

}  // namespace
