// The one PNG coder: each colour type read back by libpng as the pixels it was given, the
// pixel's aspect in pHYs, and pictures that do not fit their description refused.
#include "formats/png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using zv::PngColour;
using zv::PngImage;

// The pHYs chunk's two values, or {0, 0} when the file has none.
std::pair<uint32_t, uint32_t> PhysOf(const std::vector<uint8_t>& png) {
  // Each byte is widened to uint32_t before its shift, because a plain uint8_t promotes to int and
  // a high top byte would land in the sign bit.
  auto be32 = [&](size_t at) {
    return uint32_t{png[at]} << 24 | uint32_t{png[at + 1]} << 16 | uint32_t{png[at + 2]} << 8 | png[at + 3];
  };
  // The walk starts after the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the
  // data and a 4-byte CRC, so the step is 12 plus the length: an IHDR of 13 data bytes moves it
  // from 8 to 33.
  for (size_t at = 8; at + 12 <= png.size(); at += 12 + be32(at))
    if (std::string(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8) == "pHYs")
      return {be32(at + 8), be32(at + 12)};
  return {0, 0};
}

TEST(Png, EachColourTypeReadsBackAsItsPixels) {
  // Four colours of three bytes each; index 3 picks bytes 9 to 11, so the palette case's first
  // pixel reads back as 10, 20, 30.
  const std::vector<uint8_t> palette = {0, 0, 0, 255, 0, 0, 0, 255, 0, 10, 20, 30};
  struct Case {
    const char* name;
    PngColour colour;
    int width, height;
    std::vector<uint8_t> pixels;
    // Pixels per unit, so the larger count means the shorter side: 3000 across and 3600 down make
    // a pixel 3600:3000, or 6:5, wide to high.
    uint32_t unitsX, unitsY;
    std::vector<uint8_t> rgba;  // what libpng reads back
  };
  const Case cases[] = {
      {"truecolour with a 6:5 pixel",
       PngColour::Rgb,
       2,
       2,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 250, 251, 252},
       3000,
       3600,
       {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 250, 251, 252, 255}},
      {"truecolour and alpha, square pixels",
       PngColour::Rgba,
       1,
       2,
       {9, 8, 7, 0, 1, 2, 3, 128},
       0,
       0,
       {9, 8, 7, 0, 1, 2, 3, 128}},
      {"palette of four",
       PngColour::Palette,
       4,
       1,
       {3, 2, 1, 0},
       0,
       0,
       {10, 20, 30, 255, 0, 255, 0, 255, 255, 0, 0, 255, 0, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The palette goes in for every colour type, so the truecolour cases also show that it leaves
    // their pixels alone.
    std::vector<uint8_t> png = zv::EncodePng({.width = c.width,
                                              .height = c.height,
                                              .colour = c.colour,
                                              .pixels = c.pixels,
                                              .palette = palette,
                                              .pixelsPerUnitX = c.unitsX,
                                              .pixelsPerUnitY = c.unitsY});
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    EXPECT_EQ(image.width, static_cast<png_uint_32>(c.width));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(c.height));
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it: four bytes per pixel here. Files without alpha read
    // back as 255.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
    EXPECT_EQ(rgba, c.rgba);
    EXPECT_EQ(PhysOf(png), std::make_pair(c.unitsX, c.unitsY));
  }
}

TEST(Png, RefusesWhatDoesNotFitItsDescription) {
  // The palette field only views its bytes, so these buffers must outlive the cases.
  const std::vector<uint8_t> four(4), twelve(12), palette769(769);
  struct Case {
    const char* name;
    PngImage image;
  };
  // In the palette cases four index bytes fit 4×1 exactly, which leaves the palette as the misfit:
  // empty, 769 bytes against 3 × 256 = 768, or one colour and a stray byte.
  const Case cases[] = {
      {"no pixels", {.width = 0, .height = 1, .colour = PngColour::Rgb}},
      {"a side too long", {.width = 1 << 17, .height = 1, .colour = PngColour::Rgb}},
      {"pixels short of the size", {.width = 2, .height = 2, .colour = PngColour::Rgb, .pixels = four}},
      {"a palette picture without a palette", {.width = 4, .height = 1, .colour = PngColour::Palette, .pixels = four}},
      {"a palette of more than 256 colours",
       {.width = 4, .height = 1, .colour = PngColour::Palette, .pixels = four, .palette = palette769}},
      {"a palette of part of a colour",
       {.width = 4, .height = 1, .colour = PngColour::Palette, .pixels = four, .palette = std::span(twelve).first(4)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(zv::EncodePng(c.image), std::invalid_argument);
  }
}

}  // namespace
