/*
 * Converts ZOZ-2 bytes to UTF-8 through the header's glyph table, and UTF-8 back one code point at
 * a time, stopping at the first character that has no byte.
 */
#include "pc/zoz2.h"

namespace zv {

std::string Zoz2ToUtf8(std::string_view zoz) {
  std::string out;
  out.reserve(zoz.size());
  for (char ch : zoz) {
    auto b = static_cast<uint8_t>(ch);
    AppendUtf8(out, b == 0 ? U' ' : (b == '\r' || b == '\n' || b == '\t') ? b : kZoz2ToUnicode[b]);
  }
  return out;
}

std::string GlyphsToUtf8(std::string_view zoz) {
  std::string out;
  for (char ch : zoz) {
    auto b = static_cast<uint8_t>(ch);
    AppendUtf8(out, b == 0 ? U' ' : kZoz2ToUnicode[b]);
  }
  return out;
}

Zoz2Result Utf8ToZoz2(std::string_view utf8) {
  Zoz2Result r;
  std::u8string_view v(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size());
  size_t i = 0, index = 0;
  while (i < v.size()) {
    char32_t c = DecodeUtf8(v, i);
    auto b = Zoz2FromUnicode(c);
    // Malformed UTF-8 arrives here as U+FFFD and is reported in the same way; `text` keeps what
    // was converted before it.
    if (!b || c == 0xFFFD) {
      r.badIndex = index;
      r.badChar = c;
      return r;
    }
    r.text += static_cast<char>(*b);
    ++index;
  }
  return r;
}

}  // namespace zv
