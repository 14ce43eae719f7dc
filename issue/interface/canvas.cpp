/*
 * Keeps a picture as one palette index per byte, row after row. Put and Draw drop pixels outside
 * the canvas and FillBox clips its corners first, so callers may draw partly off the edge.
 */
#include "canvas.h"

#include <algorithm>
#include <stdexcept>

namespace things {

Canvas::Canvas(int width, int height, uint8_t colour) : width_(width), height_(height) {
  // The upper limit lets AppendImage store each side in 16 bits.
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) {
    throw std::invalid_argument("canvas size out of range");
  }
  pixels_.assign(static_cast<size_t>(width) * height, colour);
}

uint8_t Canvas::At(int x, int y) const { return Contains(x, y) ? pixels_[static_cast<size_t>(y) * width_ + x] : 0; }

void Canvas::Put(int x, int y, uint8_t colour) {
  if (Contains(x, y)) pixels_[static_cast<size_t>(y) * width_ + x] = colour;
}

void Canvas::FillBox(int x1, int y1, int x2, int y2, uint8_t colour) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, width_ - 1);
  y2 = std::min(y2, height_ - 1);
  // An inverted box, or one wholly outside, leaves an empty range and draws nothing.
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) pixels_[static_cast<size_t>(y) * width_ + x] = colour;
  }
}

void Canvas::Bevel(int x1, int y1, int x2, int y2, uint8_t light, uint8_t dark) {
  FillBox(x1, y1, x2, y1, light);
  FillBox(x1, y1, x1, y2, light);
  // Starting one pixel in leaves the bottom-left corner light; the right edge does the same for
  // the top-right corner.
  FillBox(x1 + 1, y2, x2, y2, dark);
  FillBox(x2, y1 + 1, x2, y2, dark);
}

void Canvas::Draw(const Canvas& image, int x, int y, bool masked) {
  for (int row = 0; row < image.Height(); ++row) {
    for (int col = 0; col < image.Width(); ++col) {
      const uint8_t c = image.At(col, row);
      if (!masked || c != 0) Put(x + col, y + row, c);
    }
  }
}

void AppendImage(std::vector<uint8_t>& out, const Canvas& image) {
  const int w = image.Width();
  const int h = image.Height();
  // Low byte first: a width of 640 is written as 0x80, 0x02.
  out.push_back(static_cast<uint8_t>(w & 0xFF));
  out.push_back(static_cast<uint8_t>(w >> 8));
  out.push_back(static_cast<uint8_t>(h & 0xFF));
  out.push_back(static_cast<uint8_t>(h >> 8));
  out.insert(out.end(), image.Pixels().begin(), image.Pixels().end());
}

}  // namespace things
