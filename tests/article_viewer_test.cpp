// The article viewer run whole on a test article: paging limits, the position line, the key
// backlog, clicks, the screen edges, export, leaving, and what is left on the heap.
#include <gtest/gtest.h>

#include "article_fixture.h"
#include "host/common/png_writer.h"
#include "reader/export.h"
#include "reader/viewer.h"
#include "reader_fixture.h"

namespace {

using namespace articletest;

// The top line as the viewer left it, read back through bookmark 10 (Ctrl-F10 sets it silently).
int16_t TopLineAfter(const Issue& issue, int16_t startLine, const std::string& keys) {
  ArticleRun run(issue, keys + "wait 50\nkey Ctrl-F10\nwait 50\nkey Esc\nwait 50\n", OpenArticle(startLine));
  EXPECT_TRUE(run.returned) << keys;
  EXPECT_EQ(run.z->config.bookmarks[10].slot, kArticleSlot) << keys;
  return static_cast<int16_t>(run.z->config.bookmarks[10].line);
}

TEST(ArticleViewer, PositionLineText) {
  struct Case {
    int16_t top, count;
    const char* text;
  };
  const Case cases[] = {
      {1, 120, "Sor :    16 /  120  ( 13%)"},        {1, 16, "Sor :    16 /   16  (100%)"},
      {1, 200, "Sor :    16 /  200  (  8%)"},                                                // 8.0
      {2, 32, "Sor :    17 /   32  ( 53%)"},                                                 // 53.125
      {1, 32, "Sor :    16 /   32  ( 50%)"},         {1, 24, "Sor :    16 /   24  ( 67%)"},  // 66.7 rounds up
      {1, 64, "Sor :    16 /   64  ( 25%)"},         {1, 3, "Sor :     3 /    3  (100%)"},
      {9990, 12000, "Sor :  10005 / 12000  ( 83%)"},  // wider numbers in full
      {1, 0, "Sor :     0 /    0  (100%)"},           // the empty article
  };
  for (const Case& c : cases) EXPECT_EQ(zv::PositionLineText(c.top, c.count), c.text) << c.top << "/" << c.count;
  // A half goes up: 1 of 8 lines shown per page is 12.5 -> 13 on a 128-line article with 16.
  EXPECT_EQ(zv::PositionLineText(1, 128), "Sor :    16 /  128  ( 13%)");
}

TEST(ArticleViewer, MovementLimits) {
  struct Case {
    int lines;
    int16_t start;
    const char* keys;
    int16_t top;
  };
  const Case cases[] = {
      {16, 1, "key PgDn\nkey End\nkey Down\nkey Right\n", 1},
      {10, 1, "key End\n", 1},
      {17, 1, "key PgDn\n", 2},
      {17, 1, "key End\n", 2},
      {17, 1, "key PgDn\nwait 20\nkey PgUp\n", 1},
      {120, 500, "", 120},  // past the end: the last line alone on top
      {120, 500, "key Up\n", 105},
      {120, 1, "key Down\nwait 20\nkey Down\nwait 20\nkey Right\n", 18},
      {120, 50, "key Left\n", 35},
      {120, 50, "key Home\n", 1},
      {120, 50, "key End\n", 105},
      {120, 100, "key PgDn\n", 105},
      {120, 5, "key PgUp\n", 1},
      {120, 1, "key Up\n", 1},
      {0, 1, "key PgDn\nkey End\n", 1},  // the empty article stays open and can be left
      // A repeat count delivers each key once the one before is taken: no backlog to drop.
      {120, 1, "key PgDn 5\n", 76},
      {120, 1, "key Down 3\nkey PgDn\n", 19},
  };
  for (const Case& c : cases) {
    Issue issue(c.lines);
    EXPECT_EQ(TopLineAfter(issue, c.start, c.keys), c.top) << c.lines << " lines from " << c.start << ": " << c.keys;
  }
}

// A script runs in order: a shot after `key Down N` and a wait shows the article moved by all N
// lines, each Down taken before the wait began; a script that ends on its keys lasts until the
// program has taken them all.
TEST(ArticleViewer, AScriptsKeysAreAllTakenBeforeItGoesOn) {
  // The first four characters of text row r of a shot: ink is what differs from the background.
  auto rowOfShot = [](const zv::Frame& f, int r) {
    std::string s;
    for (int c = 0; c < 4; ++c) {
      uint8_t b = 0;
      for (int i = 0; i < 8; ++i)
        if (f.pixels[(56 + 16 * r + 3) * 640 + 8 * c + i] != f.pixels[71 * 640])
          b = static_cast<uint8_t>(b | 0x80 >> i);
      s.push_back(static_cast<char>(b));
    }
    return s;
  };
  Issue issue(101);
  for (int downs : {30, 60}) {
    SCOPED_TRACE(downs);
    std::string shot = (issue.dir / "s.png").string();
    ArticleRun run(issue, "key Down " + std::to_string(downs) + "\nwait 400\nshot " + shot + "\n", OpenArticle(1));
    zv::Frame f;
    ASSERT_TRUE(zv::ReadPng(shot, f));
    ASSERT_EQ(f.width, 640);
    EXPECT_EQ(rowOfShot(f, 1), NumberedLines(101)[downs]);
    ArticleRun ending(issue, "key Down " + std::to_string(downs) + "\n", OpenArticle(1));
    EXPECT_EQ(ending.Row(1), NumberedLines(101)[downs]);
  }
}

TEST(ArticleViewer, PageShowsRowsHeaderAndPositionLine) {
  Issue issue(120);
  ArticleRun run(issue, "wait 50\n", OpenArticle(500));
  ASSERT_FALSE(run.returned);
  EXPECT_EQ(run.Row(1), "L120");
  EXPECT_EQ(run.Row(2), std::string(4, '\0'));
  EXPECT_EQ(run.PositionLine(), "Sor :   120 /  120  (100%)");
  EXPECT_EQ(run.TextAt(8, 48, 2), "AU");
  EXPECT_EQ(run.TextAt(328, 48, 2), "TI");
  EXPECT_EQ(run.Shown(0, 71), 0);  // the text area cleared

  ArticleRun paged(issue, "key PgDn\nwait 50\n", OpenArticle(1));
  for (int r = 1; r <= 16; ++r) EXPECT_EQ(paged.Row(r), NumberedLines(31)[15 + r - 1]) << r;
  EXPECT_EQ(paged.PositionLine(), "Sor :    31 /  120  ( 26%)");
}

TEST(ArticleViewer, ButtonsFollowThePosition) {
  // Image 2 is the enabled line-down button, 1 the disabled one; 8 and 7 the page-up pair.
  struct Case {
    int lines;
    int16_t start;
    bool down, up;
    bool exportAllowed;
  };
  const Case cases[] = {{16, 1, false, false, true},
                        {17, 1, true, false, false},
                        {17, 2, false, true, true},
                        {120, 50, true, true, true}};
  for (const Case& c : cases) {
    Issue issue(c.lines);
    ArticleRun run(issue, "wait 50\n", OpenArticle(c.start, c.exportAllowed));
    EXPECT_EQ(run.Shown(20, 350), kButtonBase + (c.down ? 2 : 1)) << c.lines << "/" << c.start;
    EXPECT_EQ(run.Shown(110, 350), kButtonBase + (c.up ? 8 : 7)) << c.lines << "/" << c.start;
    EXPECT_EQ(run.Shown(378, 350), kButtonBase + (c.exportAllowed ? 18 : 17));
    EXPECT_EQ(run.Shown(513, 350), kButtonBase + 21);  // the jukebox is never offered here
  }
}

TEST(ArticleViewer, HeldKeyDoesNotPileUp) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint8_t, uint8_t>> waiting;  // in the BIOS buffer as the viewer starts
    int16_t top;
  };
  const Case cases[] = {
      {"ten downs", std::vector<std::pair<uint8_t, uint8_t>>(10, {0, 80}), 2},
      {"pages then a down", {{0, 81}, {0, 81}, {0, 81}, {'x', 45}, {0, 80}}, 2},
      {"downs then a page", {{0, 80}, {0, 80}, {0, 81}}, 16},
      {"one key", {{0, 81}}, 16},
  };
  for (const Case& c : cases) {
    Issue issue(120);
    ArticleRun run(issue, "wait 50\nkey Ctrl-F10\nwait 50\nkey Esc\nwait 50\n", [&](zv::Zv17& z) {
      for (auto [ascii, scan] : c.waiting) z.pc.keyboard.Push(ascii, scan);
      OpenArticle(1)(z);
    });
    EXPECT_EQ(run.z->config.bookmarks[10].line, c.top) << c.name;
  }
  // Keys arriving one per pass, as auto-repeat delivers them, each scroll a line.
  Issue issue(120);
  EXPECT_EQ(TopLineAfter(issue, 1, "key Down\nwait 20\nkey Down\nwait 20\nkey Down\nwait 20\n"), 4);
}

TEST(ArticleViewer, ClicksOnTheToolbarAndTheText) {
  struct Case {
    const char* clicks;
    int16_t start, top;
    bool left;  // the viewer was left by the click itself
  };
  const Case cases[] = {
      {"click left 30 360\n", 50, 51, false},    // line down
      {"click left 70 360\n", 50, 65, false},    // page down
      {"click left 120 360\n", 50, 35, false},   // page up
      {"click left 160 360\n", 50, 49, false},   // line up
      {"click right 30 360\n", 50, 105, false},  // jump to the end
      {"click right 70 360\n", 50, 105, false},
      {"click right 120 360\n", 50, 1, false},  // jump to the start
      {"click right 160 360\n", 50, 1, false},
      {"click left 160 360\n", 1, 1, false},    // line up at the start does nothing
      {"click left 520 360\n", 50, 50, false},  // the jukebox button is not the viewer's
      {"click right 300 200\n", 50, 0, true},   // a right click on the text leaves
      {"click left 210 360\n", 50, 0, true},    // the back button
  };
  for (const Case& c : cases) {
    Issue issue(120);
    ArticleRun run(issue, std::string(c.clicks) + "wait 50\nkey Ctrl-F10\nwait 50\nkey Esc\nwait 50\n",
                   OpenArticle(c.start));
    EXPECT_TRUE(run.returned) << c.clicks;
    if (c.left) {
      EXPECT_EQ(run.z->config.bookmarks[10].slot, 0) << c.clicks;  // Ctrl-F10 came after the viewer closed
    } else {
      EXPECT_EQ(run.z->config.bookmarks[10].line, c.top) << c.clicks;
    }
  }
}

TEST(ArticleViewer, ScreenEdgesPageAndShowTheirCursor) {
  struct Case {
    int x;  // screen pixel; 639 pushes the cursor to CursorX 624
    int16_t start;
    uint8_t shape;  // cursor colour: 0 for shape 1 (transparent), else the edge shape's
    int16_t topAfterClick;
  };
  const Case cases[] = {
      {639, 1, kEdgeDownColour, 16},
      {623, 1, 0, 1},
      {0, 50, kEdgeUpColour, 35},
      {1, 50, 0, 50},
      {0, 1, 0, 1},        // nothing above the first line
      {639, 105, 0, 105},  // nothing below the last page
  };
  for (const Case& c : cases) {
    Issue issue(120);
    std::string move = "move " + std::to_string(c.x) + " 200\nwait 50\n";
    ArticleRun shape(issue, move, OpenArticle(c.start));
    EXPECT_EQ(shape.z->cursor.image[4 + 5 * 16 + 5], c.shape) << c.x << " from " << c.start;
    int16_t top = TopLineAfter(issue, c.start, move + "click left\nwait 50\nmove 300 200\nwait 50\n");
    EXPECT_EQ(top, c.topAfterClick) << c.x << " from " << c.start;
  }
}

// The whole program, left from inside an article with its picture on the page: every way out
// gives the heap back, the window's close button as well as the exit button.
TEST(ArticleViewer, NothingLeftOnTheHeapWhenTheProgramEndsInAnArticle) {
  zv::ContentTable table;
  zv::BuildContentTable(table);
  int picture = 0;
  for (int n = 1; n <= zv::kPictures; ++n)
    if (table.pictureTable[n].slot == 41 && table.pictureTable[n].first <= 16) picture = n;
  ASSERT_NE(picture, 0);  // the first page holds a picture
  Issue issue;
  issue.AddIssueArticle(41, 300);
  issue.Write();
  zv::Config config;
  config.bookmarks[1] = {41, 1};
  issue.WriteConfig(config);
  const std::pair<const char*, const char*> ways[] = {
      {"window closed", "quit\n"},
      {"exit button", "click left 600 360\nwait 100\nkey Enter\nwait 100\n"},
  };
  for (const auto& [name, way] : ways) {
    zvtest::ReaderRun run(issue.Options(), std::string(kPastTitle) + "key Alt-F1\nwait 100\n" + way);
    EXPECT_TRUE(run.Exited()) << name << run.console;
    EXPECT_EQ(run.result.exitCode, 0) << name;
    EXPECT_EQ(run.pc->heap.BlocksInUse(), 0u) << name;
  }
}

TEST(ArticleViewer, HelpAndBookmarkScreensComeBack) {
  Issue issue(120);
  // The help screen, left by its back button; then the bookmark screen picks bookmark 4.
  ArticleRun run(issue,
                 "key PgDn\nwait 50\nclick left 430 360\nwait 50\nclick left 210 360\nwait 50\n"
                 "click left 470 360\nwait 50\nclick left 265 300\nwait 400\n",
                 OpenArticle(1));
  EXPECT_FALSE(run.returned);
  EXPECT_EQ(run.z->config.bookmarks[4].slot, kArticleSlot);
  EXPECT_EQ(run.z->config.bookmarks[4].line, 16);
  EXPECT_EQ(run.Row(1), "L016");
  EXPECT_EQ(run.TextAt(328, 48, 2), "TI");
  EXPECT_EQ(run.PositionLine(), "Sor :    31 /  120  ( 26%)");
}

TEST(ArticleViewer, NoLineOrStripLeftAfterClosing) {
  for (int lines : {0, 1, 120}) {
    Issue issue(lines);
    ArticleRun run(issue, "key PgDn\nwait 50\nkey Esc\nwait 50\n", OpenArticle(1));
    EXPECT_TRUE(run.returned);
    EXPECT_EQ(run.pc->heap.BlocksInUse(), run.heapBefore) << lines;
    EXPECT_EQ(run.z->article.articleHead, nullptr);
    EXPECT_EQ(run.z->picture.loadedPicture, 0);
  }
}

TEST(ArticleViewer, ExitButtonEndsTheProgramThroughTheExitScreen) {
  Issue issue(40);
  ArticleRun run(issue, "click left 600 360\nwait 200\nkey Enter\nwait 100\n", OpenArticle(1));
  EXPECT_FALSE(run.returned);
  EXPECT_EQ(run.haltCode, 0);
  EXPECT_NE(run.console.find("Exiting..."), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(issue.dir / "ZV17.CFG"));
}

std::string Crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

std::string ReadText(const std::filesystem::path& p) {
  Bytes b = zvtest::ReadBytes(p);
  return std::string(b.begin(), b.end());
}

TEST(ArticleExport, FileHoldsHeadingTwoEmptyLinesAndEveryLine) {
  Issue issue;
  issue.Add(kArticle, zvdat::StoredArticle({"Elso sor", "", "harmadik"}));
  ArticleRun run(issue, "key P\nwait 50\nkey Esc\nwait 50\n", OpenArticle(1));
  std::string heading = "AU" + std::string(76, ' ') + "TI";
  EXPECT_EQ(ReadText(issue.dir / "ZV17#7.TXT"), Crlf({heading, "", "", "Elso sor", "", "harmadik"}));
  // Nothing on the screen changed.
  EXPECT_EQ(run.Row(1), "Elso");
}

TEST(ArticleExport, HeadingFillsEightyColumns) {
  EXPECT_EQ(zv::ExportHeading("AU", "TI"), "AU" + std::string(76, ' ') + "TI");
  EXPECT_EQ(zv::ExportHeading(std::string(15, 'a'), std::string(39, 'b')).size(), 80u);
  EXPECT_EQ(zv::ExportHeading(std::string(50, 'a'), std::string(40, 'b')), std::string(50, 'a') + std::string(40, 'b'));
  EXPECT_EQ(zv::ExportFileName(41), "ZV17#41.TXT");
  EXPECT_EQ(zv::ExportFileName(100), "ZV17#100.TXT");
}

TEST(ArticleExport, KeyAndButtonTwiceAndRefusals) {
  struct Case {
    const char* name;
    const char* script;
    bool exportAllowed;
    bool file;
  };
  const Case cases[] = {
      {"lower-case key", "key p\n", true, true},
      {"button", "click left 390 360\n", true, true},
      {"twice", "key P\nwait 50\nkey P\n", true, true},
      {"no-export key", "key P\nkey p\n", false, false},
      {"no-export button", "click left 390 360\n", false, false},
  };
  for (const Case& c : cases) {
    Issue issue;
    issue.Add(kArticle, zvdat::StoredArticle({"x"}));
    zvtest::WriteBytes(issue.dir / "ZV17#7.TXT", Bytes(500, 'o'));  // an older export
    if (!c.file) std::filesystem::remove(issue.dir / "ZV17#7.TXT");
    ArticleRun run(issue, std::string(c.script) + "wait 50\nkey Esc\nwait 50\n", OpenArticle(1, c.exportAllowed));
    EXPECT_TRUE(run.returned) << c.name;
    EXPECT_EQ(std::filesystem::exists(issue.dir / "ZV17#7.TXT"), c.file) << c.name;
    if (c.file) {
      EXPECT_EQ(ReadText(issue.dir / "ZV17#7.TXT"), Crlf({"AU" + std::string(76, ' ') + "TI", "", "", "x"}));
    }
  }
}

TEST(ArticleExport, FailuresAreSilentAndKeepWhatWasWritten) {
  Issue issue;
  issue.Add(kArticle, zvdat::StoredArticle(NumberedLines(30)));
  // Room for the heading, the two empty lines and two lines: the line end after the second fails.
  ArticleRun full(issue, "key P\nwait 50\nkey Ctrl-F1\nkey Esc\nwait 50\n", OpenArticle(1),
                  [](zv::Pc& pc) { pc.dos.Faults().bytesBeforeDiskFull = 82 + 4 + 10; });
  EXPECT_TRUE(full.returned);
  EXPECT_EQ(full.z->config.bookmarks[1].slot, kArticleSlot);  // the viewer went on
  std::string text = ReadText(issue.dir / "ZV17#7.TXT");
  EXPECT_EQ(text, std::string("AU") + std::string(76, ' ') + "TI\r\n\r\n\r\nL001\r\nL002");
  EXPECT_EQ(full.pc->dos.OpenHandles(), 0u);

  Issue readOnly;
  readOnly.Add(kArticle, zvdat::StoredArticle(NumberedLines(3)));
  ArticleRun refused(readOnly, "key P\nwait 50\nkey Esc\nwait 50\n", OpenArticle(1),
                     [](zv::Pc& pc) { pc.dos.Faults().readOnly = true; });
  EXPECT_TRUE(refused.returned);
  EXPECT_FALSE(std::filesystem::exists(readOnly.dir / "ZV17#7.TXT"));
}

}  // namespace
