// Screenshots of the graphical reader against the sample issue, made by the script
// tests/scripts/zv17_screens.txt and kept in <build>/screens for whoever wants to look.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "host/common/png_writer.h"
#include "host/headless/headless_host.h"
#include "pc/pc.h"
#include "reader/zv17.h"
#include "reader/zv17_state.h"
#include "reader_fixture.h"
#include "test_support.h"

namespace {

const std::filesystem::path kArchive = std::filesystem::path(ZV_BUILD_DIR) / "issue" / "ZV17.DAT";
const std::filesystem::path kScript = std::filesystem::path(ZV_SOURCE_DIR) / "tests" / "scripts" / "zv17_screens.txt";
const std::filesystem::path kScreens = std::filesystem::path(ZV_BUILD_DIR) / "screens";

// The script with every shot sent to `dir`.
std::string ScriptInto(const std::filesystem::path& dir) {
  std::ifstream in(kScript);
  std::string line, out;
  while (std::getline(in, line)) {
    if (line.rfind("shot ", 0) == 0) line = "shot " + (dir / line.substr(5)).string();
    out += line + "\n";
  }
  return out;
}

uint32_t At(const zv::Frame& f, int x, int y) { return f.pixels[static_cast<size_t>(y) * f.width + x]; }
int Red(uint32_t p) { return static_cast<int>(p >> 16 & 0xFF); }
int Blue(uint32_t p) { return static_cast<int>(p & 0xFF); }

TEST(ReaderScreens, SampleIssueScreenshots) {
  ASSERT_TRUE(std::filesystem::exists(kArchive)) << kArchive << " is missing (the build makes it: target issue_dat)";
  ASSERT_TRUE(std::filesystem::exists(kScript));
  zvtest::TempDir dos;
  std::filesystem::copy_file(kArchive, dos / "ZV17.DAT");
  std::filesystem::create_directories(kScreens);
  zv::PcOptions o;
  o.dosDirectory = dos.path();
  o.clockSeed = 1;  // the 640x400 title picture
  o.adlib = false;  // the same screens whether or not the issue's songs are built
  auto run = zv::RunHeadless(zv::Zv17Main, o, ScriptInto(kScreens));
  EXPECT_TRUE(run.errors.empty()) << run.errors.front();
  EXPECT_EQ(run.result.exitCode, 0) << run.console << run.standardError;
  EXPECT_NE(run.console.find("Exiting..."), std::string::npos);

  const char* names[] = {"zv17_title",        "zv17_menu1",           "zv17_menu8",  "zv17_help",
                         "zv17_bookmark_set", "zv17_bookmark_recall", "zv17_closing"};
  std::map<std::string, zv::Frame> shots;
  for (const char* name : names) {
    zv::Frame& f = shots[name];
    ASSERT_TRUE(zv::ReadPng((kScreens / (std::string(name) + ".png")).string(), f)) << name;
    EXPECT_EQ(f.width, 640) << name;
    EXPECT_EQ(f.height, 400) << name;
  }
  // Menu 8 (14 rows, the first at y = 88): its first row highlighted (40, 0, 25: more red than
  // blue), the second in the background colour, as the screen around the list.
  const int menu8Top = 88;  // 14 rows
  const zv::Frame& m8 = shots["zv17_menu8"];
  EXPECT_GT(Red(At(m8, 100, menu8Top + 1)), Blue(At(m8, 100, menu8Top + 1)));
  EXPECT_EQ(At(m8, 100, menu8Top + 17), At(m8, 10, 200));
  EXPECT_NE(At(m8, 100, menu8Top + 1), At(m8, 100, menu8Top + 17));
  // The recall screen shows bookmark 3 set and the others empty; the set screen showed all empty.
  const zv::Frame& recall = shots["zv17_bookmark_recall"];
  const zv::Frame& set = shots["zv17_bookmark_set"];
  auto markDiffers = [](const zv::Frame& f, int a, int b) {
    for (int y = 288; y < 315; ++y)
      for (int x = 0; x < 27; ++x)
        if (At(f, 40 * a + 88 + x, y) != At(f, 40 * b + 88 + x, y)) return true;
    return false;
  };
  EXPECT_TRUE(markDiffers(recall, 3, 1));
  EXPECT_FALSE(markDiffers(recall, 2, 1));
  EXPECT_FALSE(markDiffers(set, 3, 1));
  // The help screen and the two bookmark screens put their headings on the top bar.
  for (const char* name : {"zv17_help", "zv17_bookmark_set", "zv17_bookmark_recall"})
    EXPECT_NE(At(shots[name], 330, 52), At(shots["zv17_menu1"], 330, 52)) << name;

  // Bookmark 3 reached the settings file: the first article of menu 8, from its first line.
  std::vector<uint8_t> cfg = zvtest::ReadBytes(dos / "ZV17.CFG");
  ASSERT_EQ(cfg.size(), 75u);
  const zvtest::MenuRows menu8 = zvtest::Layout(8);
  EXPECT_EQ(cfg[35], menu8.slots[1]);
  EXPECT_EQ(cfg[36], 1);
}

}  // namespace
