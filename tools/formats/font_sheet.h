// A picture of charsets side by side, each as a 16x16 table of its glyphs, for looking at them.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "formats/font_charset.h"
#include "formats/pcx.h"

namespace zvdat::font {

struct SheetEntry {
  std::string label;  // drawn above the table in the charset's own glyphs
  std::array<uint8_t, kCharsetBytes> charset;
};

// Glyph ink is dark on a light cell, cells are parted by grid lines, and every pixel is shown
// as a `scale` × `scale` square.
PcxImage CharsetSheet(const std::vector<SheetEntry>& entries, int scale = 2);

}  // namespace zvdat::font
