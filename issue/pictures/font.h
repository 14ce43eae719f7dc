// Letters for the pictures: Linux console fonts (PSF 1 and 2, gzip-compressed, with their
// Unicode tables) drawn into a canvas or into a coverage mask for logo effects.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "canvas.h"

namespace pictures {

class PsfFont {
 public:
  // Throws std::runtime_error when the file cannot be read or is no PSF font.
  static PsfFont Load(const std::string& path);

  int width() const { return width_; }
  int height() const { return height_; }
  // Whether pixel (x, y) of the glyph for ch is set; a character the font lacks shows as '?'.
  bool Pixel(char32_t ch, int x, int y) const;

 private:
  int width_ = 8, height_ = 16, row_bytes_ = 1, glyph_bytes_ = 16;
  std::vector<uint8_t> glyphs_;
  std::map<char32_t, int> index_;
};

// A grey mask: coverage 0..1 per pixel.
struct Mask {
  int width = 0, height = 0;
  std::vector<float> v;
  float At(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0.f : v[static_cast<size_t>(y) * width + x];
  }
};

std::u32string Utf32(std::string_view utf8);

// Text width in pixels at a horizontal scale of sx.
int TextWidth(const PsfFont& font, std::string_view utf8, int sx = 1);

// Draws text with its top-left at (x, y), each font pixel sx × sy screen pixels.
void DrawText(Canvas& canvas, const PsfFont& font, int x, int y, std::string_view utf8, Rgb colour, int sx = 1,
              int sy = 1, float alpha = 1);
// Draws text centred on column cx.
void DrawTextCentred(Canvas& canvas, const PsfFont& font, int cx, int y, std::string_view utf8, Rgb colour, int sx = 1,
                     int sy = 1);

// The text enlarged by sx × sy with its corners rounded (blur, then a soft threshold): the base
// of a logo. margin pixels of room are left around it.
Mask TextMask(const PsfFont& font, std::string_view utf8, float sx, float sy, int margin);

}  // namespace pictures
