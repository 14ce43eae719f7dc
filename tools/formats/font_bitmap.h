// Bitmap fonts as the font converter reads them: glyphs of any size, found by Unicode code point.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace zvdat::font {

// One glyph's bitmap, placed relative to its origin on the baseline (x to the right, y upwards),
// the way BDF and PCF place them; fixed-cell formats put the cell's lower-left corner at -descent.
struct Glyph {
  int width = 0;
  int height = 0;
  int xOffset = 0;              // left edge of the bitmap relative to the origin
  int yOffset = 0;              // bottom edge of the bitmap relative to the baseline
  int advance = 0;              // pen advance; the cell width for fixed-cell fonts
  std::vector<uint8_t> pixels;  // width*height, top row first, 1 = ink

  bool Ink(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && pixels[static_cast<size_t>(y * width + x)] != 0;
  }
};

struct BitmapFont {
  std::string name;
  int ascent = 0;             // of the font's line above the baseline
  int descent = 0;            // below it
  std::vector<Glyph> glyphs;  // in the order of the file
  std::map<char32_t, size_t> byCodePoint;

  const Glyph* Find(char32_t codePoint) const {
    auto it = byCodePoint.find(codePoint);
    return it == byCodePoint.end() ? nullptr : &glyphs[it->second];
  }
};

// A font that cannot be read; the message names the file and what is wrong with it.
struct FontError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads a whole font file, gunzipping it when it is compressed (.psf.gz, .pcf.gz).
std::vector<uint8_t> ReadFontFile(const std::string& path);

// The parsers take the file's bytes; `name` only serves messages.
BitmapFont ParsePsf(std::span<const uint8_t> data, const std::string& name);
BitmapFont ParseBdf(std::span<const uint8_t> data, const std::string& name);
BitmapFont ParsePcf(std::span<const uint8_t> data, const std::string& name);

// Reads a font in any of the formats above, telling them apart by their first bytes.
BitmapFont LoadFont(const std::string& path);

// Row bytes of a fixed 8-wide cell: bit 7 is the leftmost pixel.
Glyph GlyphFromRows(std::span<const uint8_t> rows, int width, int height, int descent);

}  // namespace zvdat::font
