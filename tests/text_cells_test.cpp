// Text mode in 9-dot cells as a VGA monitor shows it: 720x400, the ninth column blank except for
// the line-drawing characters C0h-DFh, which repeat their eighth.
#include <gtest/gtest.h>

#include "host/common/frame.h"
#include "pc/pc.h"

namespace zv {
namespace {

// A text screen with a font whose every glyph row is 0x81 (the first and eighth columns set), so
// that the ninth column shows only what the monitor adds.
struct CellScreen {
  Pc pc;
  CellScreen() {
    pc.video.BiosSetMode(0x03);
    std::vector<uint8_t> font(256 * 16, 0x81);
    pc.video.BiosLoadUserFont(font.data(), 16, 256, 0);
    uint8_t* mem = pc.video.TextSegment(0xB800);
    const uint8_t chars[] = {'A', 0xC4, 0xBF, 0xC0, 0xDF, 0xE0};
    for (int i = 0; i < 6; ++i) mem[i * 2] = chars[i], mem[i * 2 + 1] = 0x1F;  // white on blue
    pc.video.BiosSetCursorShape(0x20, 0);                                      // hidden, so no cell is covered
  }
};

TEST(TextCells, NineDotCellsRepeatTheEighthColumnOnlyForLineDrawing) {
  CellScreen s;
  Frame f;
  RenderFrame(s.pc, 0, f, TextCells::NineDot);
  ASSERT_EQ(f.width, 720);
  ASSERT_EQ(f.height, 400);
  EXPECT_EQ(720 * f.aspectX * 3, 400 * f.aspectY * 4) << "still a 4:3 picture";
  const uint32_t fg = f.pixels[0], bg = f.pixels[1];
  ASSERT_NE(fg, bg);
  struct Case {
    int cell;
    const char* what;
    bool ninthLit;
  };
  const Case cases[] = {{0, "a letter", false},           {1, "C4h, a line", true},   {2, "BFh, just below", false},
                        {3, "C0h, the first line", true}, {4, "DFh, the last", true}, {5, "E0h, just above", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int row : {0, 7, 15}) {
      const uint32_t* line = &f.pixels[static_cast<size_t>(row) * 720 + c.cell * 9];
      EXPECT_EQ(line[0], fg);
      EXPECT_EQ(line[1], bg);
      EXPECT_EQ(line[7], fg);
      EXPECT_EQ(line[8], c.ninthLit ? fg : bg);
    }
  }
}

TEST(TextCells, EightDotCellsStayAsTheyWereAndNineKeepTheirFirstEight) {
  CellScreen s;
  Frame eight, nine;
  RenderFrame(s.pc, 0, eight);
  RenderFrame(s.pc, 0, nine, TextCells::NineDot);
  ASSERT_EQ(eight.width, 640);
  EXPECT_EQ(eight.aspectX, 5);
  EXPECT_EQ(eight.aspectY, 6);
  // Every cell's first eight columns are the 8-dot picture's.
  for (int y = 0; y < 400; y += 3)
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(nine.pixels[static_cast<size_t>(y) * 720 + x / 8 * 9 + x % 8],
                eight.pixels[static_cast<size_t>(y) * 640 + x])
          << x << "," << y;
}

}  // namespace
}  // namespace zv
