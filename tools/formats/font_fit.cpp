// Fitting glyphs into the 8x16 cell.
#include "formats/font_fit.h"

#include <algorithm>

namespace zvdat::font {

int CellBaseline(const BitmapFont& font) {
  const int line = font.ascent + font.descent;
  if (line == kCellHeight) return font.ascent;
  if (line < kCellHeight) return std::clamp(kCellAscent, font.ascent, kCellHeight - font.descent);
  return font.ascent - (line - kCellHeight) / 2;
}

FitResult FitGlyph(const Glyph& glyph, const BitmapFont& font) {
  FitResult out;
  const int advance = glyph.advance > 0 ? glyph.advance : glyph.width;
  // Centre the glyph's advance in the cell; a wider one loses columns on both sides alike.
  const int left = (kCellWidth - advance) / 2 + glyph.xOffset;
  const int top = CellBaseline(font) - (glyph.yOffset + glyph.height);
  for (int y = 0; y < glyph.height; ++y) {
    for (int x = 0; x < glyph.width; ++x) {
      if (!glyph.Ink(x, y)) continue;
      const int cx = left + x, cy = top + y;
      if (cx < 0 || cy < 0 || cx >= kCellWidth || cy >= kCellHeight) {
        out.clipped = true;
        continue;
      }
      SetCellInk(out.cell, cx, cy);
    }
  }
  return out;
}

}  // namespace zvdat::font
