// Fitting glyphs of any size into the 8x16 cell of a charset.
#pragma once
#include <array>
#include <cstdint>

#include "formats/font_bitmap.h"

namespace zvdat::font {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
// Rows above the baseline in a cell when the font's own line does not fill it.
constexpr int kCellAscent = 12;

// 16 row bytes, row 0 on top, bit 7 the leftmost pixel.
using Cell = std::array<uint8_t, kCellHeight>;

struct FitResult {
  Cell cell{};
  bool clipped = false;  // ink fell outside the cell and was lost
};

// The row of the cell whose top edge is the font's baseline. A font whose line is 16 rows
// keeps its own baseline; a shorter one sits on row kCellAscent, moved only as far as its
// ascent and descent need; a taller one loses rows evenly at top and bottom.
int CellBaseline(const BitmapFont& font);

// Places a glyph of `font` in the cell: narrower glyphs centred on their advance, shorter ones
// on the cell's baseline.
FitResult FitGlyph(const Glyph& glyph, const BitmapFont& font);

inline bool CellInk(const Cell& cell, int x, int y) {
  return x >= 0 && y >= 0 && x < kCellWidth && y < kCellHeight && ((cell[static_cast<size_t>(y)] >> (7 - x)) & 1);
}
inline void SetCellInk(Cell& cell, int x, int y) {
  if (x >= 0 && y >= 0 && x < kCellWidth && y < kCellHeight) cell[static_cast<size_t>(y)] |= uint8_t(0x80 >> x);
}
inline bool CellBlank(const Cell& cell) {
  for (uint8_t row : cell)
    if (row) return false;
  return true;
}

}  // namespace zvdat::font
