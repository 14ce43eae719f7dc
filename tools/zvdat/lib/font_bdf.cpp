// BDF, the X11 bitmap distribution format: a text file of properties and hex-coded glyphs.
#include <charconv>
#include <string_view>

#include "zvdat/lib/font_bitmap.h"
#include "zvdat/lib/font_encoding.h"

namespace zvdat::font {
namespace {

// With both sides capped at 256, the pixel count stays at 65536 or less, so multiplying width by
// height as int cannot overflow.
constexpr int kMaxGlyphSide = 256;

// A cursor over the text that hands out one line at a time and remembers its number for error
// messages. It owns neither the text nor the name, so both must outlive it.
struct BdfReader {
  std::string_view text;
  size_t at = 0;
  int line_number = 0;
  const std::string& name;

  // Returns false at the end of the text and leaves `line` as it was, which callers rely on when
  // they test the last line after a loop. A final line without a newline is still delivered.
  bool next_line(std::string_view& line) {
    if (at >= text.size()) return false;
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = end + 1;
    ++line_number;
    return true;
  }

  [[noreturn]] void fail(const std::string& what) const {
    throw FontError(name + ":" + std::to_string(line_number) + ": " + what);
  }
};

std::string_view keyword_of(std::string_view line) {
  size_t end = line.find_first_of(" \t");
  return end == std::string_view::npos ? line : line.substr(0, end);
}

// The whitespace-separated integers after the keyword; fails unless there are `count` of them.
std::vector<int> numbers(const BdfReader& in, std::string_view line, size_t count) {
  // "BBX 8 16 0 -4" gives 8, 16, 0, -4. Extra numbers are kept and do no harm, but any text that
  // is not an integer fails, even after the required count: "8.5" reads 8 and then stops at ".5".
  std::vector<int> out;
  size_t at = keyword_of(line).size();
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (at >= line.size()) break;
    int value = 0;
    auto [end, ec] = std::from_chars(line.data() + at, line.data() + line.size(), value);
    if (ec != std::errc()) in.fail("bad number in '" + std::string(line) + "'");
    at = static_cast<size_t>(end - line.data());
    out.push_back(value);
  }
  if (out.size() < count) in.fail("'" + std::string(keyword_of(line)) + "' needs " + std::to_string(count) + " numbers");
  return out;
}

// Takes what lies between the first and the last quote. Without a pair of quotes it takes
// everything after the first space, or an empty string if there is no space.
std::string string_value(std::string_view line) {
  size_t open = line.find('"');
  size_t close = line.rfind('"');
  if (open == std::string_view::npos || close <= open) {
    size_t space = line.find(' ');
    return space == std::string_view::npos ? std::string() : std::string(line.substr(space + 1));
  }
  return std::string(line.substr(open + 1, close - open - 1));
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

BitmapFont parse_bdf(std::span<const uint8_t> data, const std::string& name) {
  BdfReader in{std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), 0, 0, name};
  BitmapFont font;
  font.name = name;
  std::string registry, encoding_name;
  bool have_ascent = false, have_descent = false;
  int box_height = 0, box_y = 0;
  struct Pending {
    long code;
    Glyph glyph;
  };
  // Glyphs wait here with their raw codes because the charset properties that give those codes a
  // meaning are only known for certain once the whole file has been read.
  std::vector<Pending> pending;

  std::string_view line;
  if (!in.next_line(line) || keyword_of(line) != "STARTFONT") in.fail("not a BDF font");
  while (in.next_line(line)) {
    const std::string_view key = keyword_of(line);
    if (key == "FONT_ASCENT") {
      font.ascent = numbers(in, line, 1)[0];
      have_ascent = true;
    } else if (key == "FONT_DESCENT") {
      font.descent = numbers(in, line, 1)[0];
      have_descent = true;
    } else if (key == "FONTBOUNDINGBOX") {
      auto n = numbers(in, line, 4);
      box_height = n[1];
      box_y = n[3];
    } else if (key == "CHARSET_REGISTRY") {
      registry = string_value(line);
    } else if (key == "CHARSET_ENCODING") {
      encoding_name = string_value(line);
    } else if (key == "STARTCHAR") {
      // A glyph that never states its code keeps -1; its bitmap is still read and checked, but the
      // glyph is then left out.
      long code = -1;
      Glyph glyph;
      bool have_bbx = false;
      while (in.next_line(line) && keyword_of(line) != "BITMAP") {
        const std::string_view ckey = keyword_of(line);
        if (ckey == "ENCODING") {
          auto n = numbers(in, line, 1);
          // "ENCODING -1 n" gives a code outside the standard encoding: not one we can place.
          code = n[0];
        } else if (ckey == "DWIDTH") {
          glyph.advance = numbers(in, line, 1)[0];
        } else if (ckey == "BBX") {
          auto n = numbers(in, line, 4);
          if (n[0] < 0 || n[1] < 0 || n[0] > kMaxGlyphSide || n[1] > kMaxGlyphSide) in.fail("glyph box out of range");
          glyph.width = n[0];
          glyph.height = n[1];
          glyph.x_offset = n[2];
          glyph.y_offset = n[3];
          have_bbx = true;
        }
      }
      // The loop above also ends when the text runs out. The line then still holds the last one
      // read, so this test catches a truncated glyph.
      if (keyword_of(line) != "BITMAP") in.fail("glyph without BITMAP");
      if (!have_bbx) in.fail("glyph without BBX");
      glyph.pixels.assign(static_cast<size_t>(glyph.width * glyph.height), 0);
      for (int y = 0; y < glyph.height; ++y) {
        if (!in.next_line(line) || keyword_of(line) == "ENDCHAR") in.fail("glyph has fewer bitmap rows than its BBX");
        // Each hex digit holds four pixels, the leftmost in its highest bit. For x = 9 in the row
        // "A5C0" the digit is number 2, C or binary 1100, and the shift is 3 - 1 = 2, which gives
        // 1. Padding digits past the width are not looked at.
        for (int x = 0; x < glyph.width; ++x) {
          const size_t digit = static_cast<size_t>(x / 4);
          const int value = digit < line.size() ? hex_digit(line[digit]) : -1;
          if (value < 0) in.fail("bitmap row '" + std::string(line) + "' too short or not hex");
          glyph.pixels[static_cast<size_t>(y * glyph.width + x)] = (value >> (3 - x % 4)) & 1;
        }
      }
      if (!in.next_line(line) || keyword_of(line) != "ENDCHAR") in.fail("glyph has more bitmap rows than its BBX");
      if (code >= 0) pending.push_back({code, std::move(glyph)});
    }
  }
  // Without the explicit properties the font's bounding box stands in: a height of 16 with a y
  // offset of -4 gives an ascent of 12 and a descent of 4.
  if (!have_ascent) font.ascent = box_height + box_y;
  if (!have_descent) font.descent = -box_y;
  const FontEncoding encoding = encoding_of(registry, encoding_name, name);
  for (Pending& p : pending) {
    auto cp = encoding.to_unicode(static_cast<uint32_t>(p.code));
    // Codes with no Unicode counterpart in this encoding are dropped, so the font can hold fewer
    // glyphs than the file.
    if (!cp) continue;
    font.glyphs.push_back(std::move(p.glyph));
    font.by_code_point.emplace(*cp, font.glyphs.size() - 1);
  }
  return font;
}

}  // namespace zvdat::font
