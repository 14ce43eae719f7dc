// Code points of the glyphs of X11 fonts, whose encodings are named by CHARSET_REGISTRY and
// CHARSET_ENCODING.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace zvdat::font {

// A converter from the font's character codes to Unicode.
struct FontEncoding {
  enum class Kind { Unicode, Latin1, Latin2 } kind = Kind::Unicode;
  // The code point of code `code`, or nothing when the encoding has no character there.
  std::optional<char32_t> ToUnicode(uint32_t code) const;
};

// The encoding of a font with these registry and encoding properties (case does not matter);
// throws FontError naming `fontName` when it is not one the converter knows. An empty
// registry is taken for Unicode, as fonts without the properties are mostly Unicode fonts.
FontEncoding EncodingOf(const std::string& registry, const std::string& encoding, const std::string& fontName);

}  // namespace zvdat::font
