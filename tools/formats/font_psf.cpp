// PSF console fonts, versions 1 and 2, with their Unicode tables.
#include "formats/font_bitmap.h"

namespace zvdat::font {
namespace {

// Turns the bytes of a PSF console font into a BitmapFont and throws FontError on input it can't
// use. ParsePsf picks the version by its signature; ParsePsf1 and ParsePsf2 then check the header
// against the data's size, have AddGlyphs cut the bitmaps into glyphs, and walk the Unicode table
// if the flags announce one. That table lists code points glyph by glyph in bitmap order, so a
// list's position gives its glyph's index.
uint32_t u32le(std::span<const uint8_t> d, size_t at) {
  return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}

// Console fonts carry no baseline; a quarter of the cell below it matches the VGA fonts.
int CellDescent(int height) { return height / 4; }

void AddGlyphs(BitmapFont& font, std::span<const uint8_t> bitmaps, size_t count, int width, int height) {
  // Rows are padded to whole bytes: a glyph 9 wide and 16 high takes 2 bytes a row, 32 in all. The
  // caller must pass at least `count` times as many, since subspan doesn't check its bounds.
  const size_t glyphBytes = static_cast<size_t>((width + 7) / 8 * height);
  // The two add up to the cell height, also when the quarter is rounded down: 14 gives 11 and 3.
  font.ascent = height - CellDescent(height);
  font.descent = CellDescent(height);
  for (size_t i = 0; i < count; ++i) {
    font.glyphs.push_back(
        GlyphFromRows(bitmaps.subspan(i * glyphBytes, glyphBytes), width, height, CellDescent(height)));
  }
}

// A code point is mapped to the first glyph that lists it; later duplicates are ignored.
void MapCodePoint(BitmapFont& font, char32_t cp, size_t glyph) { font.byCodePoint.emplace(cp, glyph); }

BitmapFont ParsePsf1(std::span<const uint8_t> d, const std::string& name) {
  if (d.size() < 4) throw FontError(name + ": PSF1 header cut short");
  const uint8_t mode = d[2];
  const int height = d[3];
  const size_t count = (mode & 0x01) ? 512 : 256;
  if (height == 0) throw FontError(name + ": PSF1 glyph height is 0");
  const size_t bitmapBytes = count * static_cast<size_t>(height);
  if (d.size() < 4 + bitmapBytes) throw FontError(name + ": PSF1 glyphs cut short");
  BitmapFont font;
  font.name = name;
  AddGlyphs(font, d.subspan(4, bitmapBytes), count, 8, height);
  if ((mode & 0x06) == 0) {
    // Without a table, glyph i stands for code i; the first 256 are then taken as code page 437 slots.
    return font;
  }
  size_t at = 4 + bitmapBytes;
  for (size_t glyph = 0; glyph < count; ++glyph) {
    bool inSequence = false;
    for (;;) {
      // Both bytes of a value must be there, so a last list without its closing FFFFh ends here
      // and not past the data.
      if (at + 2 > d.size()) throw FontError(name + ": PSF1 Unicode table cut short at glyph " + std::to_string(glyph));
      const uint16_t value = uint16_t(d[at] | d[at + 1] << 8);
      at += 2;
      if (value == 0xFFFF) break;
      if (value == 0xFFFE) inSequence = true;  // combining sequences follow: no single code point
      else if (!inSequence) MapCodePoint(font, value, glyph);
    }
  }
  return font;
}

// Decodes one UTF-8 sequence at `at`; returns false on a malformed one.
bool NextUtf8(std::span<const uint8_t> d, size_t& at, size_t end, char32_t& out) {
  const uint8_t lead = d[at];
  int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || at + 1 + static_cast<size_t>(extra) > end) return false;
  // The mask keeps the lead byte's payload bits. E2 94 80 starts as 2, becomes 94h after the
  // second byte and 2500h after the third.
  char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    const uint8_t cont = d[at + static_cast<size_t>(i)];
    if ((cont & 0xC0) != 0x80) return false;
    cp = cp << 6 | (cont & 0x3F);
  }
  // `at` moves only once the whole sequence has been accepted; a failed call leaves it on the lead
  // byte.
  at += 1 + static_cast<size_t>(extra);
  out = cp;
  return true;
}

BitmapFont ParsePsf2(std::span<const uint8_t> d, const std::string& name) {
  if (d.size() < 32) throw FontError(name + ": PSF2 header cut short");
  const uint32_t headerSize = u32le(d, 8);
  const uint32_t flags = u32le(d, 12);
  const uint32_t count = u32le(d, 16);
  const uint32_t glyphBytes = u32le(d, 20);
  const uint32_t height = u32le(d, 24);
  const uint32_t width = u32le(d, 28);
  if (width == 0 || height == 0 || width > 256 || height > 256)
    throw FontError(name + ": PSF2 glyph size " + std::to_string(width) + "x" + std::to_string(height) +
                    " is not usable");
  // Sides of at most 256 keep a glyph within 8192 bytes; with the count limit below, the bitmaps
  // stay within 2^29 bytes, so the 32-bit product given to subspan can't wrap.
  if (glyphBytes != (width + 7) / 8 * height) throw FontError(name + ": PSF2 glyph size does not match its dimensions");
  if (count > 65536) throw FontError(name + ": PSF2 claims " + std::to_string(count) + " glyphs");
  // Summed in 64 bits: a headerSize near 2^32 would wrap a 32-bit sum and slip past the size
  // check.
  const uint64_t bitmapEnd = uint64_t(headerSize) + uint64_t(count) * glyphBytes;
  if (headerSize < 32 || bitmapEnd > d.size()) throw FontError(name + ": PSF2 glyphs cut short");
  BitmapFont font;
  font.name = name;
  AddGlyphs(font, d.subspan(headerSize, count * glyphBytes), count, int(width), int(height));
  if ((flags & 0x01) == 0) return font;
  size_t at = static_cast<size_t>(bitmapEnd);
  for (size_t glyph = 0; glyph < count; ++glyph) {
    bool inSequence = false;
    for (;;) {
      if (at >= d.size()) throw FontError(name + ": PSF2 Unicode table cut short at glyph " + std::to_string(glyph));
      // FFh and FEh never occur in UTF-8, so they can mark the list's end and the start of
      // sequences, and must be tested before decoding.
      if (d[at] == 0xFF) {
        ++at;
        break;
      }
      if (d[at] == 0xFE) {
        inSequence = true;
        ++at;
        continue;
      }
      char32_t cp = 0;
      if (!NextUtf8(d, at, d.size(), cp))
        throw FontError(name + ": PSF2 Unicode table has bad UTF-8 at glyph " + std::to_string(glyph));
      if (!inSequence) MapCodePoint(font, cp, glyph);
    }
  }
  return font;
}

}  // namespace

BitmapFont ParsePsf(std::span<const uint8_t> data, const std::string& name) {
  if (data.size() >= 2 && data[0] == 0x36 && data[1] == 0x04) return ParsePsf1(data, name);
  if (data.size() >= 4 && data[0] == 0x72 && data[1] == 0xb5 && data[2] == 0x4a && data[3] == 0x86)
    return ParsePsf2(data, name);
  throw FontError(name + ": not a PSF font");
}

}  // namespace zvdat::font
