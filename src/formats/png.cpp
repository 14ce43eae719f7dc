/*
 * Checks that a picture's size, pixel span and palette agree before it is coded, throwing at the
 * first mismatch.
 */
#include "formats/png.h"

#include <stdexcept>
#include <string>

namespace zv {

int PngBytesPerPixel(PngColour colour) { return colour == PngColour::Rgb ? 3 : colour == PngColour::Rgba ? 4 : 1; }

void CheckPngImage(const PngImage& image) {
  constexpr int kMaxSide = 1 << 16;
  if (image.width <= 0 || image.height <= 0 || image.width > kMaxSide || image.height > kMaxSide)
    throw std::invalid_argument("a PNG picture of " + std::to_string(image.width) + " x " +
                                std::to_string(image.height) + " pixels");
  // The span must match exactly: 640 x 480 in Rgb needs 921,600 bytes, no more and no fewer.
  if (image.pixels.size() != static_cast<size_t>(image.width) * image.height * PngBytesPerPixel(image.colour))
    throw std::invalid_argument("a PNG picture's pixels do not fill its size");
  // 768 bytes are 256 colours of three bytes, the most that one-byte pixel indices can reach.
  if (image.colour == PngColour::Palette &&
      (image.palette.empty() || image.palette.size() > 768 || image.palette.size() % 3 != 0))
    throw std::invalid_argument("a PNG palette of " + std::to_string(image.palette.size()) + " bytes");
}

}  // namespace zv
