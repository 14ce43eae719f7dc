// The charset sheet.
#include "formats/font_sheet.h"

#include <stdexcept>

namespace zvdat::font {
namespace {

// Draws charsets side by side as 16 by 16 tables, each under its label, and returns the result as
// an indexed picture. CharsetSheet first paints at single size into a buffer of Colour values,
// which double as palette indices, with DrawGlyph adding the ink for labels and cells. It then
// enlarges the buffer by `scale` and sets the palette.
enum Colour : uint8_t { kPaper = 0, kInk = 1, kGrid = 2, kMargin = 3 };

constexpr int kPitchX = kCellWidth + 1;
constexpr int kPitchY = kCellHeight + 1;
// A pitch is a cell and the grid line before it; the extra 1 is the line that closes the table.
constexpr int kTableWidth = 16 * kPitchX + 1;
constexpr int kTableHeight = 16 * kPitchY + 1;
constexpr int kLabelHeight = kCellHeight + 4;
constexpr int kGap = 6;

// A glyph is kCellHeight bytes, one for each row, with the top bit leftmost. Only set bits are
// written, so the background must be painted first.
void DrawGlyph(std::vector<uint8_t>& px, int width, const std::array<uint8_t, kCharsetBytes>& cs, int code, int x0,
               int y0) {
  for (int y = 0; y < kCellHeight; ++y)
    for (int x = 0; x < kCellWidth; ++x)
      if ((cs[static_cast<size_t>(code * kCellHeight + y)] >> (7 - x)) & 1)
        px[static_cast<size_t>((y0 + y) * width + x0 + x)] = kInk;
}

}  // namespace

PcxImage CharsetSheet(const std::vector<SheetEntry>& entries, int scale) {
  if (entries.empty()) throw std::invalid_argument("a sheet needs at least one charset");
  if (scale < 1 || scale > 8) throw std::invalid_argument("sheet scale must be 1 to 8");
  const int width = kGap + static_cast<int>(entries.size()) * (kTableWidth + kGap);
  const int height = kGap + kLabelHeight + kTableHeight + kGap;
  std::vector<uint8_t> px(static_cast<size_t>(width * height), kMargin);
  for (size_t e = 0; e < entries.size(); ++e) {
    const int left = kGap + static_cast<int>(e) * (kTableWidth + kGap);
    const auto& cs = entries[e].charset;
    const std::string& label = entries[e].label;
    // A label is cut at the table's width so that it can't run into its neighbour's.
    for (size_t i = 0; i < label.size() && static_cast<int>(i) < 16 * kPitchX / kCellWidth; ++i)
      DrawGlyph(px, width, cs, static_cast<uint8_t>(label[i]), left + static_cast<int>(i) * kCellWidth, kGap);
    const int top = kGap + kLabelHeight;
    for (int y = 0; y < kTableHeight; ++y)
      for (int x = 0; x < kTableWidth; ++x)
        px[static_cast<size_t>((top + y) * width + left + x)] = (x % kPitchX == 0 || y % kPitchY == 0) ? kGrid : kPaper;
    // The 1 steps over the leading grid line. Code 65 goes to column 1, row 4.
    for (int code = 0; code < 256; ++code)
      DrawGlyph(px, width, cs, code, left + 1 + (code % 16) * kPitchX, top + 1 + (code / 16) * kPitchY);
  }
  PcxImage image;
  image.width = width * scale;
  image.height = height * scale;
  image.pixels.resize(static_cast<size_t>(image.width * image.height));
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      image.pixels[static_cast<size_t>(y * image.width + x)] = px[static_cast<size_t>((y / scale) * width + x / scale)];
  // RGB triples in the order of Colour's values; the palette's other entries stay 0.
  const uint8_t palette[] = {250, 248, 240, 20, 20, 40, 190, 190, 200, 90, 100, 120};
  std::copy(std::begin(palette), std::end(palette), image.palette.begin());
  return image;
}

}  // namespace zvdat::font
