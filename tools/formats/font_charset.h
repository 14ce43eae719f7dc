// ZOZ-2 charsets made from bitmap fonts: 256 cells of 8x16, each code's glyph chosen by the
// Unicode code point ZOZ-2 shows for it.
#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "formats/font_fit.h"

namespace zvdat::font {

constexpr size_t kCharsetBytes = 256 * kCellHeight;

struct CharsetSources {
  const BitmapFont* primary = nullptr;
  // Tried in order for the code points the primary font lacks.
  std::vector<const BitmapFont*> fallbacks;
  // When set, a missing accented letter is first composed of the primary font's base letter
  // and this font's accent, before the fallbacks are asked.
  const BitmapFont* accents = nullptr;
  // Code points the primary font files under a wrong glyph; they come from the others.
  std::vector<char32_t> skip;
};

enum class Origin { Primary, Grafted, Fallback, Blank, Missing };

struct CodeSource {
  Origin origin = Origin::Missing;
  std::string font;  // the font the glyph (or the accent) came from
  bool clipped = false;
  char32_t alias = 0;  // when the font gave the shape under another code point
};

struct Charset {
  std::array<Cell, 256> cells{};
  std::array<CodeSource, 256> sources{};

  std::array<uint8_t, kCharsetBytes> Bytes() const;
  std::vector<int> Missing() const;
};

// The code points ZOZ-2 shows as an empty cell: NUL, space and no-break space.
bool MeantBlank(char32_t codePoint);

Charset BuildCharset(const CharsetSources& sources);

// One line per code that did not come whole from the primary font, or lost ink in fitting.
std::string Describe(const Charset& charset);

// Pairs of codes (lower first) whose glyphs are the same bitmap although their code points are
// different characters; the blank ones are meant to be equal and left out.
std::vector<std::pair<int, int>> SharedBitmaps(const std::array<uint8_t, kCharsetBytes>& charset);

}  // namespace zvdat::font
