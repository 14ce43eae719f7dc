// BDF, the X11 bitmap distribution format: a text file of properties and hex-coded glyphs.
#include <charconv>
#include <string_view>

#include "formats/font_bitmap.h"
#include "formats/font_encoding.h"

namespace zvdat::font {
namespace {

// Bounds what a glyph box can make the parser allocate: at most 256 * 256 = 65536 pixels, a
// product that also fits an int.
constexpr int kMaxGlyphSide = 256;

// A cursor over the file's text. Lines are views into the caller's bytes and name is a reference,
// so both must outlive the reader.
struct BdfReader {
  std::string_view text;
  size_t at = 0;
  int lineNumber = 0;
  const std::string& name;

  bool NextLine(std::string_view& line) {
    if (at >= text.size()) return false;
    size_t end = text.find('\n', at);
    // A last line without a newline still counts. The cursor then lands one past the size, which
    // the test at the top takes as the end.
    if (end == std::string_view::npos) end = text.size();
    line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = end + 1;
    ++lineNumber;
    return true;
  }

  // Reports the line read last, counted from 1, so it must be called before reading on.
  [[noreturn]] void Fail(const std::string& what) const {
    throw FontError(name + ":" + std::to_string(lineNumber) + ": " + what);
  }
};

std::string_view KeywordOf(std::string_view line) {
  size_t end = line.find_first_of(" \t");
  return end == std::string_view::npos ? line : line.substr(0, end);
}

// The whitespace-separated integers after the keyword; fails unless there are `count` of them.
std::vector<int> Numbers(const BdfReader& in, std::string_view line, size_t count) {
  std::vector<int> out;
  size_t at = KeywordOf(line).size();
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (at >= line.size()) break;
    int value = 0;
    auto [end, ec] = std::from_chars(line.data() + at, line.data() + line.size(), value);
    // Also catches overflow and a number run into letters: in "12x" the 12 is taken, the scan
    // resumes at x, and the next conversion fails.
    if (ec != std::errc()) in.Fail("bad number in '" + std::string(line) + "'");
    at = static_cast<size_t>(end - line.data());
    out.push_back(value);
  }
  if (out.size() < count) in.Fail("'" + std::string(KeywordOf(line)) + "' needs " + std::to_string(count) + " numbers");
  return out;
}

// Takes the text between the first and last quote, or all after the first space when there is no
// pair, so a quoted "1" and a bare 1 both give 1. A line with no value gives an empty string.
std::string stringValue(std::string_view line) {
  size_t open = line.find('"');
  size_t close = line.rfind('"');
  if (open == std::string_view::npos || close <= open) {
    size_t space = line.find(' ');
    return space == std::string_view::npos ? std::string() : std::string(line.substr(space + 1));
  }
  return std::string(line.substr(open + 1, close - open - 1));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

BitmapFont ParseBdf(std::span<const uint8_t> data, const std::string& name) {
  BdfReader in{std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), 0, 0, name};
  BitmapFont font;
  font.name = name;
  std::string registry, encodingName;
  // Tell a property that is absent from one that is present with the value 0; only the absent one
  // is derived from the bounding box.
  bool haveAscent = false, haveDescent = false;
  int boxHeight = 0, boxY = 0;
  struct Pending {
    long code;
    Glyph glyph;
  };
  // Glyphs wait here under their raw codes until the whole file is read, because only then are the
  // registry and encoding that translate the codes settled.
  std::vector<Pending> pending;

  std::string_view line;
  if (!in.NextLine(line) || KeywordOf(line) != "STARTFONT") in.Fail("not a BDF font");
  while (in.NextLine(line)) {
    const std::string_view key = KeywordOf(line);
    if (key == "FONT_ASCENT") {
      font.ascent = Numbers(in, line, 1)[0];
      haveAscent = true;
    } else if (key == "FONT_DESCENT") {
      font.descent = Numbers(in, line, 1)[0];
      haveDescent = true;
    } else if (key == "FONTBOUNDINGBOX") {
      auto n = Numbers(in, line, 4);
      boxHeight = n[1];
      boxY = n[3];
    } else if (key == "CHARSET_REGISTRY") {
      registry = stringValue(line);
    } else if (key == "CHARSET_ENCODING") {
      encodingName = stringValue(line);
    } else if (key == "STARTCHAR") {
      long code = -1;
      Glyph glyph;
      bool haveBbx = false;
      // NextLine leaves line alone at the end of the file, so if the text runs out the keyword
      // test after the loop still fails properly.
      while (in.NextLine(line) && KeywordOf(line) != "BITMAP") {
        const std::string_view ckey = KeywordOf(line);
        if (ckey == "ENCODING") {
          auto n = Numbers(in, line, 1);
          // "ENCODING -1 n" gives a code outside the standard encoding: not one we can place.
          code = n[0];
        } else if (ckey == "DWIDTH") {
          glyph.advance = Numbers(in, line, 1)[0];
        } else if (ckey == "BBX") {
          auto n = Numbers(in, line, 4);
          // Must come before the pixels are sized, as a negative side would turn into a huge
          // size_t. Zero is allowed and gives a glyph without pixels.
          if (n[0] < 0 || n[1] < 0 || n[0] > kMaxGlyphSide || n[1] > kMaxGlyphSide) in.Fail("glyph box out of range");
          glyph.width = n[0];
          glyph.height = n[1];
          glyph.xOffset = n[2];
          glyph.yOffset = n[3];
          haveBbx = true;
        }
      }
      if (KeywordOf(line) != "BITMAP") in.Fail("glyph without BITMAP");
      if (!haveBbx) in.Fail("glyph without BBX");
      glyph.pixels.assign(static_cast<size_t>(glyph.width * glyph.height), 0);
      for (int y = 0; y < glyph.height; ++y) {
        // ENDCHAR needs its own test: its E is a hex digit, so a glyph up to 4 wide would
        // otherwise accept it as a row.
        if (!in.NextLine(line) || KeywordOf(line) == "ENDCHAR") in.Fail("glyph has fewer bitmap rows than its BBX");
        for (int x = 0; x < glyph.width; ++x) {
          const size_t digit = static_cast<size_t>(x / 4);
          const int value = digit < line.size() ? HexDigit(line[digit]) : -1;
          if (value < 0) in.Fail("bitmap row '" + std::string(line) + "' too short or not hex");
          // Each digit holds four pixels, leftmost in the high bit: x = 5 reads digit 1 and shifts
          // by 3 - 1 = 2. Padding digits beyond the width are never looked at.
          glyph.pixels[static_cast<size_t>(y * glyph.width + x)] = (value >> (3 - x % 4)) & 1;
        }
      }
      if (!in.NextLine(line) || KeywordOf(line) != "ENDCHAR") in.Fail("glyph has more bitmap rows than its BBX");
      // Glyphs without a usable code are still parsed and checked, which keeps the reader in step,
      // and then dropped.
      if (code >= 0) pending.push_back({code, std::move(glyph)});
    }
  }
  // Falls back on the font's box: 16 high with its bottom at -4 gives ascent 12 and descent 4.
  if (!haveAscent) font.ascent = boxHeight + boxY;
  if (!haveDescent) font.descent = -boxY;
  const FontEncoding encoding = EncodingOf(registry, encodingName, name);
  for (Pending& p : pending) {
    auto cp = encoding.ToUnicode(static_cast<uint32_t>(p.code));
    if (!cp) continue;
    font.glyphs.push_back(std::move(p.glyph));
    // An index stays valid while the vector grows, where a pointer would not. If two glyphs share
    // a code point, emplace keeps the first; the later one stays in glyphs but can't be found by
    // code point.
    font.byCodePoint.emplace(*cp, font.glyphs.size() - 1);
  }
  return font;
}

}  // namespace zvdat::font
