// Screenshots of the text-mode reader against the sample issue, made by the scripts
// tests/scripts/zv17b_*.txt and kept in <build>/screens for whoever wants to look.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "host/common/png_writer.h"
#include "host/headless/headless_host.h"
#include "pc/pc.h"
#include "test_support.h"
#include "textreader/zv17b.h"

namespace {

const std::filesystem::path kArchive = std::filesystem::path(ZV_BUILD_DIR) / "issue" / "ZV17.DAT";
const std::filesystem::path kScripts = std::filesystem::path(ZV_SOURCE_DIR) / "tests" / "scripts";
const std::filesystem::path kScreens = std::filesystem::path(ZV_BUILD_DIR) / "screens";

// The script `name` with its shots sent to <build>/screens.
std::string ScriptIntoScreens(const std::string& name) {
  std::ifstream in(kScripts / name);
  std::string line, out;
  while (std::getline(in, line)) {
    if (line.rfind("shot ", 0) == 0) line = "shot " + (kScreens / line.substr(5)).string();
    out += line + "\n";
  }
  return out;
}

uint32_t At(const zv::Frame& f, int x, int y) { return f.pixels[static_cast<size_t>(y) * f.width + x]; }

// Pixels that differ between two shots of one size inside the rectangle.
int Differences(const zv::Frame& a, const zv::Frame& b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += At(a, x, y) != At(b, x, y);
  return n;
}

TEST(TextReaderScreens, SampleIssueScreenshots) {
  ASSERT_TRUE(std::filesystem::exists(kArchive)) << kArchive << " is missing (the build makes it: target issue_dat)";
  std::filesystem::create_directories(kScreens);
  struct Run {
    const char* script;
    std::vector<std::string> commandLine;
    bool monoAdapter;
    std::vector<const char*> shots;
  } runs[] = {
      {"zv17b_colour.txt",
       {"S", "N"},
       false,
       {"zv17b_menu1_lettering", "zv17b_menu1_pattern", "zv17b_article", "zv17b_colour_settings"}},
      {"zv17b_mono.txt", {"M", "N"}, true, {"zv17b_mono_menu1", "zv17b_mono_article"}},
      {"zv17b_charset3.txt",
       {"S", "V", "3"},
       false,
       {"zv17b_title", "zv17b_charset3_menu1", "zv17b_charset3_article", "zv17b_atlantis_picture",
        "zv17b_charset3_atlantis"}},
  };
  std::map<std::string, zv::Frame> shots;
  for (const Run& r : runs) {
    zvtest::TempDir dos;
    std::filesystem::copy_file(kArchive, dos / "ZV17.DAT");
    zv::PcOptions o;
    o.dosDirectory = dos.path();
    o.monoAdapter = r.monoAdapter;
    o.clockSeed = 1;
    auto run = zv::RunHeadless(zv::Zv17bMain, o, ScriptIntoScreens(r.script), r.commandLine);
    EXPECT_TRUE(run.errors.empty()) << r.script << ": " << run.errors.front();
    EXPECT_FALSE(run.result.endedByHost) << r.script;
    EXPECT_EQ(run.result.exitCode, 0) << r.script << run.standardError;
    for (const char* name : r.shots) {
      zv::Frame& f = shots[name];
      ASSERT_TRUE(zv::ReadPng((kScreens / (std::string(name) + ".png")).string(), f)) << name;
      bool picture = std::string(name) == "zv17b_title" || std::string(name) == "zv17b_atlantis_picture";
      EXPECT_EQ(f.width, picture ? 320 : 640) << name;
      EXPECT_EQ(f.height, picture ? 200 : 400) << name;
    }
  }
  const zv::Frame &lettering = shots["zv17b_menu1_lettering"], &pattern = shots["zv17b_menu1_pattern"];
  // The title bar is the same; the background below it is not.
  EXPECT_EQ(Differences(lettering, pattern, 0, 0, 640, 16), 0);
  EXPECT_GT(Differences(lettering, pattern, 0, 16, 640, 80), 1000);
  // The uploaded charset draws the same title bar with other glyphs.
  EXPECT_GT(Differences(lettering, shots["zv17b_charset3_menu1"], 0, 0, 640, 16), 50);
  // A monochrome adapter shows no colour.
  for (const char* name : {"zv17b_mono_menu1", "zv17b_mono_article"})
    for (uint32_t p : shots[name].pixels) {
      ASSERT_EQ(p >> 16 & 0xFF, p >> 8 & 0xFF) << name;
      ASSERT_EQ(p >> 8 & 0xFF, p & 0xFF) << name;
    }
}

}  // namespace
