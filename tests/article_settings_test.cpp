// The settings screen opened from the viewer: charset, channel order, the edited colour and
// its sliders, clamped values from the file, and the ways out; and a bookmark set in the viewer
// and recalled from another menu.
#include <gtest/gtest.h>

#include "article_fixture.h"
#include "reader/config.h"
#include "reader/zv17.h"

namespace {

using namespace articletest;

constexpr const char* kOpenSettings = "click left 320 360\nwait 50\n";

// A left click with the hot spot (3, 1) at (x, y).
std::string ClickHot(int x, int y) {
  return "move " + std::to_string(x - 3) + " " + std::to_string(y - 1) + "\nclick left\nwait 30\n";
}
std::string CharsetBox(int n) { return ClickHot(50, 32 * n + 130); }
std::string MatrixBox(int p, int j) { return ClickHot(32 * p + 490, 32 * j + 194); }
std::string ColourBox(int i) { return ClickHot(290, 32 * i + 98); }
std::string Slider(int s, int x) { return ClickHot(x, 22 * s + 70); }

TEST(ArticleSettings, CharsetChangeRedrawsTheArticleInTheNewFont) {
  Issue issue(40);
  ArticleRun run(issue, std::string(kOpenSettings) + CharsetBox(4) + "key Esc\nwait 50\nmove 300 200\nwait 50\n",
                 OpenArticle(1));
  ASSERT_FALSE(run.returned);
  EXPECT_EQ(run.z->config.charsetNumber, 4);
  EXPECT_EQ(run.Row(1, true), "L001");
  EXPECT_EQ(run.Row(16, true), "L016");
  EXPECT_EQ(run.TextAt(8, 48, 2, true), "AU");
  EXPECT_EQ(run.TextAt(24, 5, 7, true), "Sor :  ");
}

TEST(ArticleSettings, LabelsRedrawnInTheNewFontAndTheMarkedBoxChangesNothing) {
  Issue issue(40);
  ArticleRun same(issue, std::string(kOpenSettings) + CharsetBox(2) + ColourBox(1) + MatrixBox(1, 1), OpenArticle(1));
  EXPECT_EQ(same.z->config.charsetNumber, 2);
  EXPECT_EQ(same.TextAt(80, 126, 5), "ASCII");
  ArticleRun changed(issue, std::string(kOpenSettings) + CharsetBox(4), OpenArticle(1));
  EXPECT_EQ(changed.TextAt(80, 126, 5, true), "ASCII");
  EXPECT_EQ(changed.Shown(41, 32 * 4 + 121), 61);  // radioOn at box 4
  EXPECT_EQ(changed.Shown(41, 32 * 2 + 121), 60);  // radioOff at box 2
}

TEST(ArticleSettings, ChannelOrderSwapsRedAndBlueButNotThePictureBand) {
  Issue issue(40);
  issue.Add("3.PCX", zvdat::WritePcx(Gradient(64, 32)));
  auto open = [](zv::Zv17& z) {
    for (auto& p : z.content.pictureTable) p = {};
    z.content.pictureTable[3] = {kArticleSlot, 2, 1, 300, 0};
    OpenArticle(1)(z);
  };
  ArticleRun run(issue, std::string(kOpenSettings) + MatrixBox(3, 1) + MatrixBox(1, 3), open);
  EXPECT_EQ(run.z->config.channelOrder, (std::array<uint8_t, 3>{3, 2, 1}));
  EXPECT_EQ(run.Dac(255), (std::array<uint8_t, 3>{55, 35, 20}));  // text colour 20, 35, 55
  EXPECT_EQ(run.Dac(231), (std::array<uint8_t, 3>{25, 0, 40}));   // menu colour 40, 0, 25
  EXPECT_EQ(run.Dac(100), (std::array<uint8_t, 3>{25, 50, 36}));  // a stored (36, 50, 25)
  EXPECT_EQ(run.Dac(164), (std::array<uint8_t, 3>{3, 2, 1}));     // the picture's own (12, 8, 4) / 4
  // Rows may share a column: everything in shades of red.
  ArticleRun reds(issue, std::string(kOpenSettings) + MatrixBox(1, 2) + MatrixBox(1, 3), open);
  EXPECT_EQ(reds.Dac(255), (std::array<uint8_t, 3>{20, 20, 20}));
  EXPECT_EQ(reds.Dac(164), (std::array<uint8_t, 3>{3, 2, 1}));
}

TEST(ArticleSettings, SlidersSetTheEditedColourAtOnce) {
  struct Case {
    const char* name;
    std::string clicks;
    int entry;
    std::array<uint8_t, 3> dac;
  };
  const Case cases[] = {
      {"background red 0 at 480", Slider(1, 480), 0, {0, 0, 10}},
      {"background red 0 at 481", Slider(1, 481), 0, {0, 0, 10}},
      {"background red 63 at 607", Slider(1, 607), 0, {63, 0, 10}},
      {"text blue 20", ColourBox(3) + Slider(3, 520), 255, {20, 35, 20}},
      {"header green 1", ColourBox(2) + Slider(2, 482), 254, {60, 1, 20}},
      {"menu red 10", ColourBox(4) + Slider(1, 500), 231, {10, 0, 25}},
  };
  for (const Case& c : cases) {
    Issue issue(40);
    ArticleRun run(issue, std::string(kOpenSettings) + c.clicks, OpenArticle(1));
    EXPECT_EQ(run.Dac(c.entry), c.dac) << c.name;
  }
  // The bar of 2v + 2 pixels: 63 fills the track.
  Issue issue(40);
  ArticleRun full(issue, std::string(kOpenSettings) + Slider(1, 607), OpenArticle(1));
  EXPECT_EQ(full.Shown(607, 90), 96);
  EXPECT_EQ(full.z->config.interfaceColours[0], 63);
}

TEST(ArticleSettings, EditedColourKeptBetweenVisits) {
  Issue issue(40);
  ArticleRun run(issue, std::string(kOpenSettings) + ColourBox(3) + "key Esc\nwait 50\n" + kOpenSettings,
                 OpenArticle(1));
  EXPECT_EQ(run.z->selectedColour, 3);
  EXPECT_EQ(run.Shown(281, 32 * 3 + 89), 61);
  // Slider 1 shows the text colour's red, 20: a bar up to x = 521.
  EXPECT_EQ(run.Shown(521, 90), 96);
  EXPECT_EQ(run.Shown(522, 90), 86);
}

TEST(ArticleSettings, OutOfRangeValuesFromTheFileAreClamped) {
  Issue issue(40);
  ArticleRun run(issue, kOpenSettings, [](zv::Zv17& z) {
    z.config.channelOrder = {0, 7, 2};
    z.config.interfaceColours[0] = 200;
    OpenArticle(1)(z);
  });
  EXPECT_EQ(run.z->config.channelOrder, (std::array<uint8_t, 3>{1, 2, 2}));
  EXPECT_EQ(run.z->config.interfaceColours[0], 63);
  EXPECT_EQ(run.Shown(607, 90), 96);  // the bar ends on the track's last pixel
  EXPECT_NE(run.Shown(608, 90), 96);
  EXPECT_EQ(run.Shown(32 * 2 + 481, 32 * 2 + 185), 61);  // row 2 marks column 2
}

TEST(ArticleSettings, WaysOut) {
  struct Case {
    const char* name;
    std::string action;
    bool closed;
  };
  const Case cases[] = {
      {"Esc", "key Esc\n", true},
      {"back button", "click left 210 360\n", true},
      {"right click above", "click right 300 200\n", true},
      {"right click on the toolbar", "click right 430 360\n", false},
      {"other keys", "key a\nkey Enter\nkey PgDn\n", false},
  };
  for (const Case& c : cases) {
    Issue issue(40);
    ArticleRun run(issue, std::string(kOpenSettings) + c.action + "wait 50\n", OpenArticle(1));
    // Back in the viewer the article's text is on the screen; the settings show their heading.
    EXPECT_EQ(run.Row(1) == "L001", c.closed) << c.name;
    EXPECT_EQ(run.TextAt(48, 94, 4) == "V\xA0la", !c.closed) << c.name;
  }
}

// The issue's own table: slot 41 is row 2 of menu 4.
TEST(ArticleBookmarks, SetInTheViewerRecalledFromAnotherMenu) {
  Issue issue;
  issue.AddIssueArticle(41, 300);
  issue.Write();
  zv::Config config;
  config.bookmarks[1] = {41, 1};
  issue.WriteConfig(config);
  // Open through bookmark 1, page down, set bookmark 3, leave to menu 4, go to menu 1, recall 3.
  std::string script = std::string(kPastTitle) +
                       "key Alt-F1\nwait 50\nkey PgDn\nwait 50\nkey Ctrl-F3\nwait 50\nkey Esc\nwait 50\n"
                       "key Esc\nwait 50\nkey Alt-F3\nwait 50\nkey Esc\nwait 50\nclick left 600 360\nwait 200\n"
                       "key Enter\nwait 100\n";
  auto run = zv::RunHeadless(zv::Zv17Main, issue.Options(), script);
  EXPECT_EQ(run.result.exitCode, 0);
  Bytes cfg = zvtest::ReadBytes(issue.dir / "ZV17.CFG");
  ASSERT_EQ(cfg.size(), 75u);
  EXPECT_EQ(cfg[25 + 10], 41);
  EXPECT_EQ(cfg[25 + 11], 16);

  // The recall opened the article at line 16 and came back to menu 4 with row 2 selected.
  std::string watch = std::string(kPastTitle) +
                      "key Alt-F1\nwait 50\nkey PgDn\nwait 50\nkey Ctrl-F3\nwait 50\nkey Esc\nwait 50\n"
                      "key Esc\nwait 50\nkey Alt-F3\nwait 50\n";
  ArticleRun inArticle(issue, watch.substr(std::string(kPastTitle).size()), [](zv::Zv17& zz) { zv::MainLoop(zz); });
  EXPECT_EQ(inArticle.Row(1), "L016");
  EXPECT_EQ(inArticle.PositionLine(), "Sor :    31 /  300  ( 10%)");
  ArticleRun afterwards(issue, watch.substr(std::string(kPastTitle).size()) + "key Esc\nwait 50\n",
                        [](zv::Zv17& zz) { zv::MainLoop(zz); });
  EXPECT_EQ(afterwards.z->nav.currentMenu, 4);
  zvtest::MenuRows layout = zvtest::Layout(4);
  EXPECT_EQ(afterwards.Shown(304 - layout.halfWidth, layout.RowTop(2) + 8), 232);
  EXPECT_EQ(afterwards.Dac(232), (std::array<uint8_t, 3>{40, 0, 25}));  // the highlight
  EXPECT_EQ(afterwards.Dac(231), (std::array<uint8_t, 3>{10, 0, 10}));  // the background
}

}  // namespace
