// PNG pictures: truecolour with or without alpha, or 256 colours through a palette, with the
// pixel's aspect when it is not square. The native build codes them with libpng; the page,
// which has no libpng, in stored (uncompressed) deflate blocks of the same pixels.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace zv {

enum class PngColour : uint8_t { Rgb, Rgba, Palette };

// A picture to code; the spans are the caller's and must outlive the call.
struct PngImage {
  int width = 0;
  int height = 0;
  PngColour colour = PngColour::Rgb;
  std::span<const uint8_t> pixels;   // row by row: 3, 4 or 1 (a palette index) bytes a pixel
  std::span<const uint8_t> palette;  // Palette: up to 256 RGB triples
  // The pHYs chunk's pixels per unit across and down (their ratio is the pixel's height to its
  // width); no chunk when either is 0.
  uint32_t pixelsPerUnitX = 0, pixelsPerUnitY = 0;
};

int PngBytesPerPixel(PngColour colour);
// Throws std::invalid_argument for a size or a span that does not fit the picture.
void CheckPngImage(const PngImage& image);

// The whole file. Throws as CheckPngImage does, or std::runtime_error when the coder fails.
std::vector<uint8_t> EncodePng(const PngImage& image);

}  // namespace zv
