// Building ZOZ-2 charsets from fonts.
#include "formats/font_charset.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "formats/font_graft.h"
#include "pc/zoz2.h"

namespace zvdat::font {
namespace {

std::string CodePointText(char32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  std::string text = buffer;
  if (cp >= 0x20 && !(cp >= 0x7F && cp < 0xA0)) {
    text += " ";
    zv::AppendUtf8(text, cp);
  }
  return text;
}

// Other code points fonts use for the same shape: the PC's glyphs predate Unicode, and fonts
// made for Unicode text file them under the characters of mathematics and Greek.
struct Alias {
  char32_t wanted, also;
};
constexpr Alias kAliases[] = {
    {0x25BA, 0x25B6},  // ► as ▶
    {0x25C4, 0x25C0},  // ◄ as ◀
    {0x00B5, 0x03BC},  // micro sign as Greek mu
    {0x00DF, 0x03B2},  // ß as beta, which the PC drew alike
    {0x03A9, 0x2126},  // Omega as the ohm sign
    {0x03A3, 0x2211},  // Sigma as the n-ary sum
    {0x03C6, 0x03D5},  // phi as the phi symbol
    {0x03B5, 0x2208},  // epsilon as element-of
    {0x25A0, 0x25AA},  // black square as the small one
};

// The cell of `cp` in `font`, when the font has a glyph with ink for it or for an alias.
bool Take(const BitmapFont& font, char32_t cp, Cell& cell, CodeSource& source) {
  const Glyph* glyph = font.Find(cp);
  source.alias = 0;
  for (const Alias& a : kAliases) {
    if (glyph != nullptr) break;
    if (a.wanted != cp) continue;
    glyph = font.Find(a.also);
    source.alias = a.also;
  }
  if (glyph == nullptr) return false;
  const FitResult fit = FitGlyph(*glyph, font);
  if (CellBlank(fit.cell)) return false;  // an empty stand-in is no glyph
  cell = fit.cell;
  source.clipped = fit.clipped;
  source.font = font.name;
  return true;
}

}  // namespace

bool MeantBlank(char32_t codePoint) { return codePoint == 0x0000 || codePoint == 0x0020 || codePoint == 0x00A0; }

std::array<uint8_t, kCharsetBytes> Charset::Bytes() const {
  std::array<uint8_t, kCharsetBytes> out{};
  for (size_t c = 0; c < 256; ++c)
    for (size_t r = 0; r < kCellHeight; ++r) out[c * kCellHeight + r] = cells[c][r];
  return out;
}

std::vector<int> Charset::Missing() const {
  std::vector<int> codes;
  for (int c = 0; c < 256; ++c)
    if (sources[static_cast<size_t>(c)].origin == Origin::Missing) codes.push_back(c);
  return codes;
}

Charset BuildCharset(const CharsetSources& sources) {
  Charset charset;
  for (size_t code = 0; code < 256; ++code) {
    const char32_t cp = zv::kZoz2ToUnicode[code];
    Cell& cell = charset.cells[code];
    CodeSource& source = charset.sources[code];
    if (MeantBlank(cp)) {
      cell = {};
      source = {Origin::Blank, "", false, 0};
      continue;
    }
    const bool skipped = std::find(sources.skip.begin(), sources.skip.end(), cp) != sources.skip.end();
    if (sources.primary && !skipped && Take(*sources.primary, cp, cell, source)) {
      source.origin = Origin::Primary;
      continue;
    }
    if (sources.primary && sources.accents) {
      if (auto grafted = GraftAccent(cp, *sources.primary, *sources.accents)) {
        cell = *grafted;
        source = {Origin::Grafted, sources.accents->name, false, 0};
        continue;
      }
    }
    for (const BitmapFont* fallback : sources.fallbacks) {
      if (Take(*fallback, cp, cell, source)) {
        source.origin = Origin::Fallback;
        break;
      }
    }
  }
  return charset;
}

std::string Describe(const Charset& charset) {
  std::string text;
  char head[16];
  for (size_t code = 0; code < 256; ++code) {
    const CodeSource& s = charset.sources[code];
    std::snprintf(head, sizeof head, "%02Xh ", static_cast<unsigned>(code));
    const std::string what = head + CodePointText(zv::kZoz2ToUnicode[code]);
    switch (s.origin) {
      case Origin::Primary:
      case Origin::Blank: break;
      case Origin::Grafted: text += what + ": accent grafted from " + s.font + "\n"; break;
      case Origin::Fallback: text += what + ": taken from " + s.font + "\n"; break;
      case Origin::Missing: text += what + ": no font has this code point\n"; break;
    }
    if (s.alias != 0) text += what + ": drawn with the glyph of " + CodePointText(s.alias) + "\n";
    if (s.clipped) text += what + ": glyph larger than 8x16, clipped\n";
  }
  return text;
}

std::vector<std::pair<int, int>> SharedBitmaps(const std::array<uint8_t, kCharsetBytes>& charset) {
  std::map<std::array<uint8_t, kCellHeight>, int> firstWith;
  std::vector<std::pair<int, int>> pairs;
  for (int code = 0; code < 256; ++code) {
    if (MeantBlank(zv::kZoz2ToUnicode[static_cast<size_t>(code)])) continue;
    std::array<uint8_t, kCellHeight> rows;
    for (size_t r = 0; r < kCellHeight; ++r) rows[r] = charset[static_cast<size_t>(code) * kCellHeight + r];
    if (CellBlank(rows)) continue;  // a hole, reported as missing instead
    auto [it, fresh] = firstWith.emplace(rows, code);
    if (!fresh) pairs.emplace_back(it->second, code);
  }
  return pairs;
}

}  // namespace zvdat::font
