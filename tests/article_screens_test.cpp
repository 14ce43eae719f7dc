// Screenshots of the article reader on the sample issue, into <build>/screens/: a page with an
// in-article picture, the viewer's help screen, the settings screen, and the same page after
// charset 4 and the channel order 3-2-1. Skipped while the issue is not built.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/headless/headless_host.h"
#include "pc/pc.h"
#include "reader/config.h"
#include "reader/zv17.h"
#include "test_support.h"

namespace {

const std::filesystem::path kBuild = ZV_BUILD_DIR;

bool IsPng(const std::filesystem::path& p) {
  auto b = zvtest::ReadBytes(p);
  return b.size() > 24 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G';
}

TEST(ArticleScreens, SampleIssue) {
  const auto archive = kBuild / "issue" / "ZV17.DAT";
  ASSERT_TRUE(std::filesystem::exists(archive)) << archive << " is missing (the build makes it: target issue_dat)";
  zvtest::TempDir dir;
  std::filesystem::copy_file(archive, dir / "ZV17.DAT");
  // Bookmark 1: the Atlantis article (slot 41) with picture 3 on the page.
  {
    zv::PcOptions o;
    o.dosDirectory = dir.path();
    zv::Pc pc(o);
    zv::Config config;
    config.bookmarks[1] = {41, 92};
    std::array<uint8_t, 768> palette{};
    std::copy(config.textColours.begin(), config.textColours.end(), palette.begin() + 254 * 3);
    zv::WriteConfig(pc, config, palette);
  }
  const auto screens = kBuild / "screens";
  std::filesystem::create_directories(screens);
  auto shot = [&](const char* name) { return "shot " + (screens / name).string() + "\n"; };
  // Hot spot (3, 1): "move" places the cursor's corner.
  std::string script = "wait 500\nkey Space\nwait 500\nkey Alt-F1\nwait 300\nmove 600 250\nwait 100\n" +
                       shot("article_page_picture.png") + "move 427 360\nclick left\nwait 200\n" +
                       shot("article_help.png") + "key Esc\nwait 200\nmove 317 360\nclick left\nwait 200\n" +
                       shot("article_settings.png") +
                       "move 47 249\nclick left\nwait 100\n"   // charset 4
                       "move 573 217\nclick left\nwait 100\n"  // red from blue
                       "move 509 281\nclick left\nwait 100\n"  // blue from red
                       "key Esc\nwait 200\nmove 600 250\nwait 100\n" +
                       shot("article_charset4_order321.png") +
                       "key Esc\nwait 200\nkey Esc\nwait 200\nkey Esc\nwait 300\nkey Enter\nwait 200\n";
  zv::PcOptions o;
  o.dosDirectory = dir.path();
  o.adlib = false;
  o.clockSeed = 1;
  auto run = zv::RunHeadless(zv::Zv17Main, o, script);
  EXPECT_TRUE(run.errors.empty()) << run.errors[0];
  for (const char* name :
       {"article_page_picture.png", "article_help.png", "article_settings.png", "article_charset4_order321.png"})
    EXPECT_TRUE(IsPng(screens / name)) << name;
  // The changed settings reached the file through the exit screen.
  auto cfg = zvtest::ReadBytes(dir / "ZV17.CFG");
  ASSERT_EQ(cfg.size(), 75u);
  EXPECT_EQ(cfg[0], 4);
  EXPECT_EQ(cfg[1], 3);
  EXPECT_EQ(cfg[3], 1);
}

}  // namespace
