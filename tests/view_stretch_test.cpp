// The window's picture: the default size for the desktop and the sharp stretch to the window.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "host/common/png_writer.h"
#include "host/headless/headless_host.h"
#include "host/sdl/view_layout.h"
#include "pc/pc.h"
#include "reader/zv17.h"
#include "test_support.h"
#include "textreader/zv17b.h"

namespace zv {
namespace {

TEST(WindowSize, TheLargestWholeMultipleOfThePictureThatFitsTheDesktop) {
  struct Case {
    int usableW, usableH;
    int scale;
  };
  const Case cases[] = {
      {1280, 1024, 2},  // 1280x960 with room for the title bar
      {1280, 994, 2},   // the same desktop less a panel
      {1280, 960, 1},   // exactly 2x leaves no room for the title bar
      {1920, 1080, 2},  // 3x is 1440 high
      {1920, 1200, 2}, {2560, 1440, 2}, {2560, 1600, 3}, {3840, 2160, 4},
      {1024, 768, 1},  {800, 600, 1},   {320, 200, 1},  // smaller than the picture: still 1x
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.usableW << "x" << c.usableH);
    EXPECT_EQ(FitScale(640, 480, c.usableW, c.usableH), c.scale);
  }
  EXPECT_EQ(FitScale(640, 400, 1280, 1024), 2) << "square pixels: 640x400 a time";
  EXPECT_EQ(FitScale(640, 400, 1920, 1300), 3);
}

// A frame whose columns each have their own colour (cycling through `colours`), rows alike.
Frame Stripes(int w, int h, bool columns, int colours) {
  Frame f;
  f.width = w, f.height = h;
  f.pixels.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      f.pixels[static_cast<size_t>(y) * w + x] =
          0x010101u * (((columns ? x : y) % colours) * 17) ^ 0x00FF00u * ((columns ? x : y) % 2);
  return f;
}

// Where an output pixel straddles two input pixels it is their mix; anywhere else a copy.
bool IsMixOf(uint32_t c, uint32_t p, uint32_t q) {
  for (int shift : {0, 8, 16}) {
    int a = (p >> shift) & 255, b = (q >> shift) & 255, v = (c >> shift) & 255;
    if (v < std::min(a, b) || v > std::max(a, b)) return false;
  }
  return true;
}

TEST(SharpStretch, WholeMultiplesCopyPixelsAndOtherSizesBlendOnlyAtEdges) {
  struct Case {
    int w, h;  // the window picture for a 640x400 frame
    bool wholeAcross, wholeDown;
  };
  const Case cases[] = {
      {1280, 800, true, true},     // 2x2: nothing blended
      {1280, 960, true, false},    // the 2x window: 2 across, 2.4 down
      {1440, 1080, false, false},  // 1080p fullscreen: 2.25 by 2.7
      {1000, 750, false, false},  {640, 480, true, false},
  };
  for (bool columns : {true, false}) {
    const Frame in = Stripes(640, 400, columns, 16);
    std::set<uint32_t> inColours(in.pixels.begin(), in.pixels.end());
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (columns ? "columns " : "rows ") << c.w << "x" << c.h);
      std::vector<uint32_t> out;
      ScaleSharp(in, c.w, c.h, out);
      ASSERT_EQ(out.size(), static_cast<size_t>(c.w) * c.h);
      const int n = columns ? 640 : 400, m = columns ? c.w : c.h;
      int blended = 0;
      for (int j = 0; j < m; ++j) {
        // Along the stripes nothing changes: a stripe stays one colour.
        const uint32_t first = columns ? out[static_cast<size_t>(j)] : out[static_cast<size_t>(j) * c.w];
        for (int k = 0; k < (columns ? c.h : c.w); k += 37)
          ASSERT_EQ(columns ? out[static_cast<size_t>(k) * c.w + j] : out[static_cast<size_t>(j) * c.w + k], first);
        const int i = static_cast<int>(static_cast<int64_t>(j) * n / m);  // the input pixel it starts on
        const uint32_t p = in.pixels[columns ? static_cast<size_t>(i) : static_cast<size_t>(i) * 640];
        if (first == p) continue;
        ++blended;
        ASSERT_LT(i + 1, n);
        const uint32_t q = in.pixels[columns ? static_cast<size_t>(i + 1) : static_cast<size_t>(i + 1) * 640];
        ASSERT_TRUE(IsMixOf(first, p, q)) << "output " << j << " is not a mix of inputs " << i << " and " << i + 1;
      }
      // At most one blended output pixel per edge between input pixels, none for whole multiples.
      EXPECT_LE(blended, n - 1);
      if (columns ? c.wholeAcross : c.wholeDown) {
        EXPECT_EQ(blended, 0);
        EXPECT_EQ(std::set<uint32_t>(out.begin(), out.end()), inColours);
      }
    }
  }
}

TEST(SharpStretch, AnOutputPixelStraddlingAnEdgeMixesByTheShareItCovers) {
  Frame f;
  f.width = 2, f.height = 1;
  f.pixels = {0x000000, 0xFFFFFF};
  std::vector<uint32_t> out;
  ScaleSharp(f, 5, 1, out);  // 2.5x: the middle pixel is half each
  const std::vector<uint32_t> want = {0x000000, 0x000000, 0x808080, 0xFFFFFF, 0xFFFFFF};
  EXPECT_EQ(out, want);
}

// A frame in which a few rows changed redraws only the window rows they reach, and the result is
// what a whole stretch of the new frame gives.
TEST(SharpStretch, TheWindowRedrawsOnlyTheRowsAChangeReaches) {
  const Frame frame = Stripes(640, 400, true, 16);
  for (auto [w, h] : {std::pair{1280, 960}, std::pair{1440, 1080}, std::pair{1000, 750}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    SharpView view;
    OutputRows all = view.Update(frame, w, h);
    EXPECT_EQ(all.first, 0);
    EXPECT_EQ(all.end, h);
    OutputRows none = view.Update(frame, w, h);
    EXPECT_EQ(none.first, none.end) << "nothing changed";

    Frame moved = frame;
    for (int y = 100; y < 116; ++y)
      for (int x = 300; x < 316; ++x) moved.pixels[static_cast<size_t>(y) * 640 + x] = 0xFFFFFF;  // a cursor
    OutputRows rows = view.Update(moved, w, h);
    // Rows 100-115 of 400 are window rows 100*h/400 .. 116*h/400, give or take the blended edge.
    EXPECT_GE(rows.first, 100 * h / 400 - 1);
    EXPECT_LE(rows.first, 100 * h / 400);
    EXPECT_GE(rows.end, (116 * h + 399) / 400);
    EXPECT_LE(rows.end, (116 * h + 399) / 400 + 1);
    std::vector<uint32_t> whole;
    ScaleSharp(moved, w, h, whole);
    EXPECT_EQ(view.Pixels(), whole);
  }
}

// What the 2x window of a 1280x1024 desktop shows (1280x960), kept in <build>/screens: the zv17
// menu and the zv17b menu in 9-dot cells, through the same stretch as the window. Rows that
// straddle no edge hold only the picture's own colours.
TEST(SharpStretch, TheTwoTimesWindowOfBothReaders) {
  const std::filesystem::path build = ZV_BUILD_DIR, archive = build / "issue" / "ZV17.DAT";
  ASSERT_TRUE(std::filesystem::exists(archive)) << archive << " is missing (the build makes it: target issue_dat)";
  std::filesystem::create_directories(build / "screens");
  struct Run {
    ProgramEntry entry;
    std::string script;
    std::vector<std::string> commandLine;
    TextCells cells;
    const char* name;
  } runs[] = {
      {Zv17Main, "wait 500\nkey Space\nwait 300\n", {}, TextCells::EightDot, "zv17_window_2x.png"},
      {Zv17bMain, "wait 1500\n", {"S", "N", "1"}, TextCells::NineDot, "zv17b_window_2x.png"},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.name);
    zvtest::TempDir dos;
    std::filesystem::copy_file(archive, dos / "ZV17.DAT");
    PcOptions o;
    o.dosDirectory = dos.path();
    o.clockSeed = 1;
    Pc pc(o);
    RunHeadlessOn(pc, r.entry, r.script, r.commandLine);
    Frame frame;
    RenderFrame(pc, pc.Now(), frame, r.cells);
    Frame window;
    window.width = 1280, window.height = 960;
    ScaleSharp(frame, 1280, 960, window.pixels);
    std::string error;
    ASSERT_TRUE(WritePng((build / "screens" / r.name).string(), window, error)) << error;
    const std::set<uint32_t> own(frame.pixels.begin(), frame.pixels.end());
    std::set<uint32_t> all(window.pixels.begin(), window.pixels.end()), unblended;
    for (int y = 0; y < 960; ++y) {
      const int64_t top = int64_t{y} * frame.height, bottom = top + frame.height;  // in 1/960 picture rows
      if (top / 960 != (bottom - 1) / 960) continue;                               // straddles two picture rows
      for (int x = 0; x < 1280; ++x) {
        const int64_t left = int64_t{x} * frame.width, right = left + frame.width;
        if (left / 1280 == (right - 1) / 1280) unblended.insert(window.pixels[static_cast<size_t>(y) * 1280 + x]);
      }
    }
    for (uint32_t c : unblended) EXPECT_TRUE(own.count(c)) << std::hex << c;
    RecordProperty("picture_colours", static_cast<int>(own.size()));
    RecordProperty("window_colours", static_cast<int>(all.size()));
    std::printf("%s: %zu colours in the picture, %zu in the 2x window\n", r.name, own.size(), all.size());
  }
}

}  // namespace
}  // namespace zv
