/*
 * Reads PSF console fonts and draws UTF-8 text with them. Load unpacks the file, keeps the glyph
 * bitmaps as packed bits and builds an index from code point to glyph; Pixel answers from these
 * two for both ways of drawing. DrawText paints hard-edged blocks onto a canvas, while TextMask
 * returns a smoothed coverage mask at fractional scales. Utf32 decodes the text to draw as well as
 * the Unicode table of PSF 2 fonts.
 */
#include "font.h"

#include <zlib.h>

#include <stdexcept>

namespace pictures {
namespace {

// gzread returns 0 at the end and a negative value on error, so n is tested after the loop, once
// the file is closed.
std::vector<uint8_t> ReadGzip(const std::string& path) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) throw std::runtime_error("cannot open font " + path);
  std::vector<uint8_t> out;
  uint8_t buf[16384];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
  gzclose(f);
  if (n < 0) throw std::runtime_error("cannot read font " + path);
  return out;
}

// The caller must make sure that four bytes exist at this offset. The top byte is widened to
// unsigned first, so that its shift cannot run into the sign bit of an int.
uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

}  // namespace

std::u32string Utf32(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    uint8_t c = static_cast<uint8_t>(s[i]);
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    // The mask strips the length bits of the lead byte: C3 A9 has one extra byte, so C3 & 1F = 3,
    // and (3 << 6) | 29h gives E9h, "é".
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

PsfFont PsfFont::Load(const std::string& path) {
  std::vector<uint8_t> d = ReadGzip(path);
  PsfFont font;
  size_t count = 0, table_at = 0;
  bool unicode = false, psf2 = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    count = (d[2] & 1) ? 512 : 256;
    unicode = (d[2] & 2) != 0;
    font.height_ = d[3];
    font.width_ = 8;
    font.row_bytes_ = 1;
    font.glyph_bytes_ = d[3];
    // The copy stops at the end of the data; a file cut short is then caught by the size check
    // below, which both formats share.
    font.glyphs_.assign(d.begin() + 4, d.begin() + std::min(d.size(), 4 + count * d[3]));
    table_at = 4 + count * d[3];
  } else if (d.size() >= 32 && Le32(d, 0) == 0x864AB572u) {
    psf2 = true;
    size_t header = Le32(d, 8);
    unicode = (Le32(d, 12) & 1) != 0;
    count = Le32(d, 16);
    font.glyph_bytes_ = static_cast<int>(Le32(d, 20));
    font.height_ = static_cast<int>(Le32(d, 24));
    font.width_ = static_cast<int>(Le32(d, 28));
    // Rows are padded to whole bytes, so a 12-pixel row takes 2.
    font.row_bytes_ = (font.width_ + 7) / 8;
    if (header > d.size()) throw std::runtime_error("damaged font " + path);
    font.glyphs_.assign(d.begin() + header, d.begin() + std::min(d.size(), header + count * font.glyph_bytes_));
    table_at = header + count * font.glyph_bytes_;
  } else {
    throw std::runtime_error(path + " is not a PSF font");
  }
  if (font.glyphs_.size() < count * font.glyph_bytes_) throw std::runtime_error("short font " + path);
  // Without a table the glyph number itself serves as the code point.
  if (!unicode) {
    for (size_t g = 0; g < count; ++g) font.index_[static_cast<char32_t>(g)] = static_cast<int>(g);
    return font;
  }
  // Each glyph's list of code points, ended by FFFFh (PSF 1) or FFh (PSF 2); sequences after
  // the FFFEh / FEh mark are combinations and are skipped.
  size_t at = table_at;
  for (size_t g = 0; g < count && at < d.size(); ++g) {
    bool in_sequence = false;
    if (psf2) {
      // FEh and FFh never occur in UTF-8, so they can be told from text by a single byte.
      while (at < d.size() && d[at] != 0xFF) {
        if (d[at] == 0xFE) {
          in_sequence = true;
          ++at;
          continue;
        }
        uint8_t c = d[at];
        int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        std::u32string cp =
            Utf32(std::string_view(reinterpret_cast<const char*>(&d[at]), std::min<size_t>(len, d.size() - at)));
        // emplace keeps an existing entry, so the first glyph to list a code point wins.
        if (!in_sequence && !cp.empty()) font.index_.emplace(cp[0], static_cast<int>(g));
        at += len;
      }
      ++at;
    } else {
      while (at + 1 < d.size()) {
        uint16_t v = static_cast<uint16_t>(d[at] | (d[at + 1] << 8));
        at += 2;
        if (v == 0xFFFF) break;
        if (v == 0xFFFE) {
          in_sequence = true;
          continue;
        }
        if (!in_sequence) font.index_.emplace(v, static_cast<int>(g));
      }
    }
  }
  return font;
}

// Characters the font lacks show as its question mark, or as blank if it has none.
bool PsfFont::Pixel(char32_t ch, int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  auto it = index_.find(ch);
  if (it == index_.end()) it = index_.find(U'?');
  if (it == index_.end()) return false;
  const uint8_t* row = &glyphs_[static_cast<size_t>(it->second) * glyph_bytes_ + y * row_bytes_];
  // The leftmost pixel is the high bit: x = 10 reads bit 5 of the row's second byte.
  return (row[x / 8] >> (7 - x % 8)) & 1;
}

// Counts code points, not bytes, so an accented letter takes one cell.
int TextWidth(const PsfFont& font, std::string_view utf8, int sx) {
  return static_cast<int>(Utf32(utf8).size()) * font.width() * sx;
}

// Each set bit becomes a block of sx by sy pixels. Blocks do not overlap, so translucent text has
// an even tone.
void DrawText(Canvas& canvas, const PsfFont& font, int x, int y, std::string_view utf8, Rgb colour, int sx, int sy,
              float alpha) {
  for (char32_t ch : Utf32(utf8)) {
    for (int gy = 0; gy < font.height(); ++gy)
      for (int gx = 0; gx < font.width(); ++gx)
        if (font.Pixel(ch, gx, gy))
          canvas.Rect(x + gx * sx, y + gy * sy, x + (gx + 1) * sx, y + (gy + 1) * sy, colour, alpha);
    x += font.width() * sx;
  }
}

void DrawTextCentred(Canvas& canvas, const PsfFont& font, int cx, int y, std::string_view utf8, Rgb colour, int sx,
                     int sy) {
  DrawText(canvas, font, cx - TextWidth(font, utf8, sx) / 2, y, utf8, colour, sx, sy);
}

Mask TextMask(const PsfFont& font, std::string_view utf8, float sx, float sy, int margin) {
  const std::u32string text = Utf32(utf8);
  const int w = static_cast<int>(text.size() * font.width() * sx) + 2 * margin;
  const int h = static_cast<int>(font.height() * sy) + 2 * margin;
  Canvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float fx = (x - margin) / sx, fy = (y - margin) / sy;
      // Casting rounds towards zero, so without this test a margin pixel at -0.5 would repeat the
      // first column or row.
      if (fx < 0 || fy < 0) continue;
      int g = static_cast<int>(fx) / font.width();
      if (g >= static_cast<int>(text.size())) continue;
      if (font.Pixel(text[g], static_cast<int>(fx) % font.width(), static_cast<int>(fy))) c.At(x, y) = {1, 1, 1};
    }
  // The radius follows the smaller scale, at least 1: scales of 4 and 6 blur by 2.
  Canvas soft = c.Blurred(std::max(1, static_cast<int>(std::min(sx, sy) / 2)));
  Mask m{w, h, std::vector<float>(static_cast<size_t>(w) * h)};
  // Around a straight edge the blur passes through 0.5, and this steep ramp centred there narrows
  // it to a thin soft rim, rounding the stair steps of the enlarged pixels.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) m.v[static_cast<size_t>(y) * w + x] = Smooth(0.4f, 0.6f, soft.At(x, y).r);
  return m;
}

}  // namespace pictures
