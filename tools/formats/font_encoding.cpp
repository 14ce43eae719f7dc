// Encodings of X11 bitmap fonts.
#include "formats/font_encoding.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "formats/font_bitmap.h"

namespace zvdat::font {
namespace {

// ISO 8859-2 A0h-FFh as Unicode; below A0h it is ASCII and the C1 controls.
constexpr std::array<char16_t, 96> kLatin2High = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7,  // A0h
    0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,  // A8h
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,  // B0h
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,  // B8h
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0h
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8h
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0h
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8h
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0h
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8h
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0h
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8h
};

// The lambda takes unsigned char because tolower is undefined for negative values other than EOF,
// which a plain char above 7Fh can be.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

}  // namespace

// Codes outside the encoding's range give nothing, and ParseBdf then leaves the glyph out instead
// of failing the whole font.
std::optional<char32_t> FontEncoding::ToUnicode(uint32_t code) const {
  switch (kind) {
    case Kind::Unicode:
      if (code > 0x10FFFF) return std::nullopt;
      return static_cast<char32_t>(code);
    case Kind::Latin1:
      // Latin-1 codes equal their Unicode code points, so only the range needs a test.
      if (code > 0xFF) return std::nullopt;
      return static_cast<char32_t>(code);
    case Kind::Latin2:
      if (code > 0xFF) return std::nullopt;
      if (code < 0xA0) return static_cast<char32_t>(code);
      // The two tests above keep the index within 0 to 95. Code B1h gives index 17, which holds
      // U+0105.
      return static_cast<char32_t>(kLatin2High[code - 0xA0]);
  }
  // No enumerator gets here; it gives a result for a kind outside the enum's named values.
  return std::nullopt;
}

// Compares lowercased copies, but the error quotes both properties as the font spells them.
FontEncoding EncodingOf(const std::string& registry, const std::string& encoding, const std::string& fontName) {
  const std::string r = Lower(registry), e = Lower(encoding);
  // The registry alone decides here, so the encoding property is ignored for Unicode fonts.
  if (r.empty() || r == "iso10646" || r == "unicode") return {FontEncoding::Kind::Unicode};
  // ISO 8859 is a family of character sets, so the part number must match as well; ISO8859-15, for
  // example, falls through to the throw.
  if (r == "iso8859" && e == "1") return {FontEncoding::Kind::Latin1};
  if (r == "iso8859" && e == "2") return {FontEncoding::Kind::Latin2};
  throw FontError(fontName + ": encoding " + registry + "-" + encoding +
                  " is not supported (ISO10646, ISO8859-1 and ISO8859-2 are)");
}

}  // namespace zvdat::font
