// The display layer against the card's linear video memory: the bank walk at every 64 KB
// boundary of the two pages, granularities, and the small rectangle rules.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "gfx/display.h"
#include "pc/pc.h"
#include "rtl/palette.h"

namespace {

std::vector<uint8_t> Pattern(uint16_t w, uint16_t h, int seed) {
  std::vector<uint8_t> image(4 + size_t{w} * h);
  zv::SetImageSize(image.data(), w, h);
  for (size_t i = 4; i < image.size(); ++i) image[i] = static_cast<uint8_t>(1 + (i * 7 + seed) % 250);
  return image;
}

std::unique_ptr<zv::Pc> GraphicsPc(uint16_t granularity, zv::Display& display) {
  zv::PcOptions o;
  o.winGranularityKb = granularity;
  auto pc = std::make_unique<zv::Pc>(o);
  EXPECT_EQ(zv::VesaSetMode(*pc, display, zv::vbe::kMode640x400, true), 0);
  return pc;
}

struct WalkCase {
  int line, x, w, h;  // absolute scan line (both pages), rectangle
  uint16_t granularity;
};

void PrintTo(const WalkCase& c, std::ostream* out) {
  *out << "line " << c.line << " x " << c.x << ", " << c.w << "x" << c.h << ", window " << c.granularity << " KB";
}

class BankWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(BankWalk, RectanglesAcrossBoundariesLandAtTheirLinearAddresses) {
  const WalkCase c = GetParam();
  zv::Display display;
  auto pc = GraphicsPc(c.granularity, display);
  display.DrawPage = c.line >= 400 ? 400 : 0;
  const int16_t y = static_cast<int16_t>(c.line - display.DrawPage);
  auto image = Pattern(static_cast<uint16_t>(c.w), static_cast<uint16_t>(c.h), c.line);
  zv::PutImage(*pc, display, static_cast<int16_t>(c.x), y, image.data());

  const uint8_t* vram = pc->video.Vram();
  for (int r = 0; r < c.h; ++r)
    for (int i = 0; i < c.w; ++i)
      ASSERT_EQ(vram[(c.line + r) * 640 + c.x + i], image[4 + r * c.w + i]) << "row " << r << " col " << i;
  // Nothing outside the rectangle was touched.
  if (c.line * 640 + c.x > 0) {
    EXPECT_EQ(vram[(c.line) * 640 + c.x - 1], 0);
  }
  EXPECT_EQ(vram[(c.line + c.h - 1) * 640 + c.x + c.w], 0);
  // The walk ends with the window on the bank of where a next row would start, so a
  // rectangle that ends exactly at a boundary leaves the next bank selected.
  EXPECT_EQ(display.CurrentBank, ((c.line + c.h) * 640 + c.x) >> 16);

  // Reading back across the same boundaries gives the image; masked drawing of zeros is a no-op.
  std::vector<uint8_t> back(zv::ImageSize(0, 0, static_cast<int16_t>(c.w - 1), static_cast<int16_t>(c.h - 1)));
  zv::GetImage(*pc, display, static_cast<int16_t>(c.x), y, static_cast<int16_t>(c.x + c.w - 1),
               static_cast<int16_t>(y + c.h - 1), back.data());
  EXPECT_EQ(back, image);
  std::vector<uint8_t> zeros(image.size(), 0);
  zv::SetImageSize(zeros.data(), static_cast<uint16_t>(c.w), static_cast<uint16_t>(c.h));
  zv::PutImageMasked(*pc, display, static_cast<int16_t>(c.x), y, zeros.data());
  zv::GetImage(*pc, display, static_cast<int16_t>(c.x), y, static_cast<int16_t>(c.x + c.w - 1),
               static_cast<int16_t>(y + c.h - 1), back.data());
  EXPECT_EQ(back, image);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, BankWalk,
                         ::testing::Values(
                             // Inside lines: 102 at x 256, 204 at 512, 307 at 128, 409 at 384, 614 at 256, 716 at 512.
                             WalkCase{101, 200, 100, 3, 64}, WalkCase{203, 480, 64, 3, 64},
                             WalkCase{306, 100, 60, 3, 64}, WalkCase{408, 380, 8, 3, 64}, WalkCase{613, 250, 20, 3, 64},
                             WalkCase{715, 500, 30, 3, 64},
                             // Between lines 511 and 512: a full-width row ends exactly at the window's end.
                             WalkCase{510, 0, 640, 4, 64}, WalkCase{511, 0, 640, 1, 64},
                             // A crossing between rows, not inside one.
                             WalkCase{510, 10, 20, 4, 64},
                             // Other granularities walk the same bytes.
                             WalkCase{101, 200, 100, 3, 4}, WalkCase{510, 0, 640, 4, 4}, WalkCase{715, 500, 30, 3, 4},
                             WalkCase{306, 100, 60, 3, 16}, WalkCase{613, 250, 20, 3, 1}, WalkCase{0, 0, 640, 102, 4},
                             WalkCase{460, 0, 640, 102, 64}),
                         // Line101_X200_100x3_Window64k: where the rectangle lies and the window granularity.
                         [](const ::testing::TestParamInfo<WalkCase>& walk) {
                           const WalkCase& c = walk.param;
                           return "Line" + std::to_string(c.line) + "_X" + std::to_string(c.x) + "_" +
                                  std::to_string(c.w) + "x" + std::to_string(c.h) + "_Window" +
                                  std::to_string(c.granularity) + "k";
                         });

TEST(BankTable, FollowsTheGranularity) {
  struct Case {
    uint16_t granularity;
    std::vector<uint16_t> first;
  };
  for (const Case& c : {Case{64, {0, 1, 2, 3}}, Case{4, {0, 16, 32, 48}}, Case{16, {0, 4, 8, 12}}}) {
    zv::Display display;
    auto pc = GraphicsPc(c.granularity, display);
    EXPECT_EQ(display.WinGranularity, c.granularity);
    for (size_t n = 0; n < c.first.size(); ++n) EXPECT_EQ(display.BankTable[n], c.first[n]) << c.granularity;
    // Drawing in bank 2 leaves window A at bank 2's position.
    zv::FillBox(*pc, display, 300, 220, 300, 220, 9);
    EXPECT_EQ(pc->video.WindowPosition(), c.first[2]);
    EXPECT_EQ(pc->video.Vram()[220 * 640 + 300], 9);
  }
}

TEST(ImageSize, IsTheInclusiveAreaPlusHeaderModulo64K) {
  EXPECT_EQ(zv::ImageSize(1, 1, 208, 16), 3332);
  EXPECT_EQ(zv::ImageSize(5, 5, 5, 5), 5);
  EXPECT_EQ(zv::ImageSize(0, 0, 639, 399), (640 * 400 + 4) % 65536);
}

TEST(FillBox, OnePixelAndBoxesOnTheSecondPage) {
  zv::Display display;
  auto pc = GraphicsPc(64, display);
  zv::FillBox(*pc, display, 7, 9, 7, 9, 42);
  const uint8_t* vram = pc->video.Vram();
  EXPECT_EQ(vram[9 * 640 + 7], 42);
  EXPECT_EQ(vram[9 * 640 + 6], 0);
  EXPECT_EQ(vram[9 * 640 + 8], 0);
  EXPECT_EQ(vram[10 * 640 + 7], 0);
  display.DrawPage = 400;
  zv::FillBox(*pc, display, 0, 0, 639, 399, 3);
  EXPECT_EQ(vram[400 * 640], 3);
  EXPECT_EQ(vram[800 * 640 - 1], 3);
  EXPECT_EQ(vram[399 * 640 + 639], 0);
  EXPECT_EQ(vram[800 * 640], 0);
}

TEST(VesaSetMode, AFailureReturnsItsStatusAndKeepsTheState) {
  zv::PcOptions o;
  o.vesa = false;
  zv::Pc pc(o);
  zv::Display display;
  display.DrawPage = 400;
  display.CurrentBank = 5;
  EXPECT_NE(zv::VesaSetMode(pc, display, zv::vbe::kMode640x400, true), 0);
  EXPECT_EQ(display.DrawPage, 400);
  EXPECT_EQ(display.CurrentBank, 5);
  EXPECT_EQ(pc.video.Mode(), zv::VideoMode::Text80x25);
}

TEST(VesaSetMode, ResetsPageAndBankAndClearsOnlyWhenAsked) {
  zv::Display display;
  auto pc = GraphicsPc(64, display);
  display.DrawPage = 400;
  zv::FillBox(*pc, display, 0, 300, 9, 300, 7);  // line 700: bank 6
  EXPECT_EQ(display.CurrentBank, 6);
  EXPECT_EQ(zv::VesaSetMode(*pc, display, zv::vbe::kMode640x400, false), 0);
  EXPECT_EQ(display.DrawPage, 0);
  EXPECT_EQ(display.CurrentBank, 0);
  EXPECT_EQ(pc->video.Vram()[700 * 640], 7);
  EXPECT_EQ(zv::VesaSetMode(*pc, display, zv::vbe::kMode640x480, true), 0);
  EXPECT_EQ(pc->video.Vram()[700 * 640], 0);
  EXPECT_EQ(pc->video.Mode(), zv::VideoMode::Vbe640x480);
}

TEST(Display, PaletteEntriesDisplayStartAndRetrace) {
  zv::Display display;
  auto pc = GraphicsPc(64, display);
  zv::SetDacEntry(*pc, 200, 63, 1, 32);
  EXPECT_EQ(pc->video.Dac()[600], 63);
  EXPECT_EQ(pc->video.Dac()[601], 1);
  EXPECT_EQ(pc->video.Dac()[602], 32);
  EXPECT_TRUE(pc->InterruptsEnabled());
  zv::SetDisplayStart(*pc, display, 0, 400);
  EXPECT_EQ(pc->video.DisplayStart(), 400u * 640);
  zv::WaitRetrace(*pc, display);
  int64_t t = pc->Now();
  EXPECT_TRUE(pc->video.InRetrace(t));
  EXPECT_LT(t % zv::VideoCard::kFrameNs, 100'000);  // at the start of a retrace, not its middle
  zv::LeaveGraphics(*pc, display);
  EXPECT_EQ(pc->video.Mode(), zv::VideoMode::Text80x25);
}

}  // namespace
