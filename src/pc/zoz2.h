// ZOZ-2, the code page of every text, font and article: code page 437 with the Hungarian
// letters ő, ű, Í, Á, Ő and Ű in place of six CP437 characters.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zv {

// Display glyph of each byte; 00h-1Fh and 7Fh are the PC's pictographs.
inline constexpr std::array<char32_t, 256> kZoz2ToUnicode = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00h
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08h
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10h
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18h
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20h
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28h
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30h
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38h
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40h
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48h
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50h
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58h
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60h
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68h
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70h
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78h
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80h
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00CD, 0x00C4, 0x00C1,  // 88h
    0x00C9, 0x00E6, 0x00C6, 0x0151, 0x00F6, 0x00F2, 0x0171, 0x00F9,  // 90h
    0x0170, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98h
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x0150,  // A0h
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8h
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0h
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8h
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0h
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8h
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0h
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8h
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0h
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8h
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0h
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8h
};

// The byte that shows code point c, if ZOZ-2 has one. Controls below 20h map to themselves so
// that text with line breaks passes through.
constexpr std::optional<uint8_t> Zoz2FromUnicode(char32_t c) {
  if (c < 0x20) return static_cast<uint8_t>(c);
  if (c < 0x7F) return static_cast<uint8_t>(c);
  for (int b = 0x7F; b < 256; ++b)
    if (kZoz2ToUnicode[b] == c) return static_cast<uint8_t>(b);
  return std::nullopt;
}

// Decodes one UTF-8 sequence at s[i]; advances i. Returns U+FFFD for malformed input.
constexpr char32_t DecodeUtf8(std::u8string_view s, size_t& i) {
  const auto b0 = static_cast<uint8_t>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  char32_t c = b0 & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (static_cast<uint8_t>(s[i++]) & 0x3F);
  }
  return c;
}

// Appends code point c as UTF-8 (U+FFFD for what is no code point). Inline and free of tables,
// so code that links nothing of the PC (the font converter) writes UTF-8 with it too.
inline void AppendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A ZOZ-2 text made from a UTF-8 literal at compile time: u8"Vissza"_z. A character that ZOZ-2
// cannot hold makes the program ill-formed.
template <size_t N>
struct Zoz2Literal {
  char bytes[N]{};
  size_t size = 0;
  consteval Zoz2Literal(const char8_t (&s)[N]) {
    std::u8string_view v(s, N - 1);
    size_t i = 0;
    while (i < v.size()) {
      auto b = Zoz2FromUnicode(DecodeUtf8(v, i));
      if (!b) throw "character outside ZOZ-2";  // not a constant expression: compile error
      bytes[size++] = static_cast<char>(*b);
    }
  }
  constexpr std::string_view view() const { return std::string_view(bytes, size); }
};

// The literal's bytes live in the template parameter object, which has static storage.
template <Zoz2Literal L>
constexpr std::string_view operator""_z() {
  return L.view();
}

// ZOZ-2 bytes as UTF-8, for the console's mirror and the toolkit; CR, LF and TAB stay controls.
std::string Zoz2ToUtf8(std::string_view zoz);
// Every byte as the glyph the screen shows for it (00h as a blank): for dumps of text memory.
std::string GlyphsToUtf8(std::string_view zoz);

// UTF-8 to ZOZ-2 at run time; on failure, the position (0-based code point index) of the
// first character that has no ZOZ-2 byte.
struct Zoz2Result {
  std::string text;
  std::optional<size_t> badIndex;
  char32_t badChar = 0;
};
Zoz2Result Utf8ToZoz2(std::string_view utf8);

}  // namespace zv
