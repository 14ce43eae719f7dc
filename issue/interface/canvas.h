// An indexed drawing surface and its form as the reader's `Image` record.
#pragma once
#include <cstdint>
#include <vector>

namespace things {

class Canvas {
 public:
  Canvas(int width, int height, uint8_t colour = 0);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  uint8_t At(int x, int y) const;          // 0 outside
  void Put(int x, int y, uint8_t colour);  // ignored outside

  // Inclusive corners, clipped to the canvas.
  void FillBox(int x1, int y1, int x2, int y2, uint8_t colour);
  // A one-pixel frame: light on the top and left edges, dark on the bottom and right.
  void Bevel(int x1, int y1, int x2, int y2, uint8_t light, uint8_t dark);
  // Copies another canvas with its top-left corner at (x, y); colour 0 is skipped if masked.
  void Draw(const Canvas& image, int x, int y, bool masked = false);

  const std::vector<uint8_t>& Pixels() const { return pixels_; }

 private:
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
};

// Appends the `Image` record: width and height as 16-bit little-endian words, then the pixels
// row by row.
void AppendImage(std::vector<uint8_t>& out, const Canvas& image);

}  // namespace things
