// PCF, the compiled X11 bitmap font format of /usr/share/fonts/X11: a table of contents and
// binary tables, each in its own byte and bit order.
#include <algorithm>
#include <optional>

#include "formats/font_bitmap.h"
#include "formats/font_encoding.h"

namespace zvdat::font {
namespace {

// Turns the bytes of a PCF file into a BitmapFont. The table of contents is read first to locate
// the tables, then a bounds-checked reader is opened on each one needed, taking its byte order
// from the table's own format word. Properties and accelerators give the line height and the
// encoding; metrics give the glyph sizes needed to unpack the bitmaps; the encodings table, read
// last, links code points to the glyphs already built. Glyph order in the file ties these steps
// together, as metrics, bitmap offsets and encoding entries share one index.
enum TableType : uint32_t {
  kProperties = 1u << 0,
  kAccelerators = 1u << 1,
  kMetrics = 1u << 2,
  kBitmaps = 1u << 3,
  kBdfEncodings = 1u << 5,
  kBdfAccelerators = 1u << 8,
};

// The upper 24 bits of a format word choose the layout. The low byte holds row padding (bits 0-1),
// byte order (bit 2), bit order (bit 3) and scan unit (bits 4-5).
constexpr uint32_t kFormatMask = 0xFFFFFF00;
constexpr uint32_t kDefaultFormat = 0x00000000;
constexpr uint32_t kCompressedMetrics = 0x00000100;
constexpr uint32_t kByteMsbFirst = 1u << 2;
constexpr uint32_t kBitMsbFirst = 1u << 3;

struct Table {
  uint32_t format = 0;
  size_t offset = 0;
  size_t size = 0;
};

// Reads one table with bounds checks; every read past its end is a FontError.
struct TableReader {
  std::span<const uint8_t> data;
  const std::string& name;
  const char* what;
  // Both at and end are offsets from the start of the file, not of the table.
  size_t at;
  size_t end;
  bool msb = false;

  [[noreturn]] void Fail() const { throw FontError(name + ": PCF " + what + " table cut short"); }
  // Checks without advancing; a read that ends exactly at end is allowed.
  void Need(size_t n) const {
    if (at + n > end) Fail();
  }
  // Ignores msb, because the table of contents and the format words are little-endian whatever
  // order the table data uses.
  uint32_t U32Le() {
    Need(4);
    uint32_t v =
        uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 | uint32_t(data[at + 3]) << 24;
    at += 4;
    return v;
  }
  uint32_t U32() {
    Need(4);
    uint32_t v =
        msb ? uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3]
            : uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
                  uint32_t(data[at + 3]) << 24;
    at += 4;
    return v;
  }
  int32_t i32() { return static_cast<int32_t>(U32()); }
  // Built unsigned and then cast, so FF FE with msb set gives -2. Callers that want 0 to 65535
  // cast the result back to uint16_t.
  int16_t I16() {
    Need(2);
    uint16_t v = msb ? uint16_t(data[at] << 8 | data[at + 1]) : uint16_t(data[at] | data[at + 1] << 8);
    at += 2;
    return static_cast<int16_t>(v);
  }
  uint8_t U8() {
    Need(1);
    return data[at++];
  }
  void Skip(size_t n) {
    Need(n);
    at += n;
  }
};

struct Metric {
  int left = 0, right = 0, width = 0, ascent = 0, descent = 0;
};

Metric ReadMetric(TableReader& r, bool compressed) {
  Metric m;
  // Compressed metrics are single bytes biased by 0x80: 0x7E is -2 and 0x88 is 8.
  if (compressed) {
    m.left = r.U8() - 0x80;
    m.right = r.U8() - 0x80;
    m.width = r.U8() - 0x80;
    m.ascent = r.U8() - 0x80;
    m.descent = r.U8() - 0x80;
  } else {
    m.left = r.I16();
    m.right = r.I16();
    m.width = r.I16();
    m.ascent = r.I16();
    m.descent = r.I16();
    // Unused, but it must be read to reach the next glyph's record.
    r.I16();  // attributes
  }
  return m;
}

struct Properties {
  // Optional, so that an absent value differs from 0 and can be filled from the accelerators.
  std::optional<int> ascent, descent;
  std::string registry, encoding;
};

Properties ReadProperties(TableReader& r) {
  const uint32_t count = r.U32();
  if (count > 100000) r.Fail();
  struct Raw {
    uint32_t name;
    bool isString;
    int32_t value;
  };
  // The records point into a string area that follows them, so they are collected first and
  // resolved once its position is known.
  std::vector<Raw> raw;
  for (uint32_t i = 0; i < count; ++i) {
    Raw p;
    p.name = r.U32();
    p.isString = r.U8() != 0;
    p.value = r.i32();
    raw.push_back(p);
  }
  // Records take 9 bytes, so the padding to a multiple of 4 depends on count modulo 4: 5 records
  // fill 45 bytes and 3 are skipped.
  if (count & 3) r.Skip(4 - (count & 3));
  const uint32_t stringsSize = r.U32();
  r.Need(stringsSize);
  const size_t strings = r.at;
  // Stops at a NUL or at the end of the string area; an offset outside the area gives an empty
  // string, which matches no key below.
  auto stringAt = [&](uint32_t offset) {
    std::string s;
    for (size_t i = strings + offset; offset < stringsSize && i < strings + stringsSize && r.data[i] != 0; ++i)
      s += static_cast<char>(r.data[i]);
    return s;
  };
  Properties props;
  for (const Raw& p : raw) {
    const std::string key = stringAt(p.name);
    if (key == "FONT_ASCENT" && !p.isString) props.ascent = p.value;
    if (key == "FONT_DESCENT" && !p.isString) props.descent = p.value;
    if (key == "CHARSET_REGISTRY" && p.isString) props.registry = stringAt(static_cast<uint32_t>(p.value));
    if (key == "CHARSET_ENCODING" && p.isString) props.encoding = stringAt(static_cast<uint32_t>(p.value));
  }
  return props;
}

}  // namespace

BitmapFont ParsePcf(std::span<const uint8_t> data, const std::string& name) {
  TableReader toc{data, name, "table of contents", 0, data.size()};
  if (toc.U32Le() != 0x70636601) throw FontError(name + ": not a PCF font");
  const uint32_t tableCount = toc.U32Le();
  if (tableCount > 64) throw FontError(name + ": PCF claims " + std::to_string(tableCount) + " tables");
  std::optional<Table> properties, accelerators, metrics, bitmaps, encodings;
  for (uint32_t i = 0; i < tableCount; ++i) {
    const uint32_t type = toc.U32Le();
    Table t;
    t.format = toc.U32Le();
    t.size = toc.U32Le();
    t.offset = toc.U32Le();
    // Must precede the subtraction below, which would wrap around for an offset past the end.
    if (t.offset > data.size()) throw FontError(name + ": PCF table outside the file");
    // Quirk: mkfontscale-era tools record the last table's size padded past the end of the file;
    // the size only bounds the reads, so it is cut to what the file holds.
    t.size = std::min(t.size, data.size() - t.offset);
    if (type == kProperties) properties = t;
    // The BDF accelerators win in whichever order the two tables are listed.
    if (type == kBdfAccelerators || (type == kAccelerators && !accelerators)) accelerators = t;
    if (type == kMetrics) metrics = t;
    if (type == kBitmaps) bitmaps = t;
    if (type == kBdfEncodings) encodings = t;
  }
  if (!metrics || !bitmaps || !encodings) throw FontError(name + ": PCF font lacks metrics, bitmaps or encodings");

  // Every table repeats its format word (always little-endian) before its own data.
  auto open = [&](const Table& t, const char* what) {
    // The reader is returned by value, standing just after the format word with its byte order
    // set.
    TableReader r{data, name, what, t.offset, t.offset + t.size};
    const uint32_t format = r.U32Le();
    r.msb = (format & kByteMsbFirst) != 0;
    return std::pair{r, format};
  };

  BitmapFont font;
  font.name = name;
  Properties props;
  if (properties) {
    auto [r, format] = open(*properties, "properties");
    props = ReadProperties(r);
  }
  if (accelerators && (!props.ascent || !props.descent)) {
    auto [r, format] = open(*accelerators, "accelerators");
    r.Skip(8);
    // The argument of value_or is evaluated even when the property exists, so ascent is always
    // read and the next read lands on descent.
    props.ascent = props.ascent.value_or(r.i32());
    props.descent = props.descent.value_or(r.i32());
  }
  font.ascent = props.ascent.value_or(0);
  font.descent = props.descent.value_or(0);
  const FontEncoding encoding = EncodingOf(props.registry, props.encoding, name);

  std::vector<Metric> glyphMetrics;
  {
    auto [r, format] = open(*metrics, "metrics");
    const bool compressed = (format & kFormatMask) == kCompressedMetrics;
    if (!compressed && (format & kFormatMask) != kDefaultFormat) throw FontError(name + ": PCF metrics format unknown");
    // The cast keeps a 16-bit count above 32767 from turning negative.
    const int count = compressed ? static_cast<uint16_t>(r.I16()) : r.i32();
    if (count < 0 || count > 0x110000) r.Fail();
    for (int i = 0; i < count; ++i) glyphMetrics.push_back(ReadMetric(r, compressed));
  }

  {
    auto [r, format] = open(*bitmaps, "bitmaps");
    const uint32_t count = r.U32();
    // Glyph i pairs metric i with offset i, so the counts must agree. This also bounds the
    // allocation below by the metrics already read.
    if (count != glyphMetrics.size()) throw FontError(name + ": PCF bitmaps and metrics disagree on the glyph count");
    std::vector<uint32_t> offsets(count);
    for (uint32_t& o : offsets) o = r.U32();
    uint32_t sizes[4];
    // There is one total size per padding choice; all four are read to reach the bitmap data,
    // though just one applies.
    for (uint32_t& s : sizes) s = r.U32();
    const size_t pad = size_t(1) << (format & 3);
    const size_t unit = size_t(1) << ((format >> 4) & 3);
    const bool bitMsb = (format & kBitMsbFirst) != 0;
    const bool byteMsb = (format & kByteMsbFirst) != 0;
    const size_t base = r.at;
    const size_t bitmapSize = sizes[format & 3];
    // The pixel loop indexes data directly instead of calling Need, so the area is checked here
    // and each glyph's place in it further down.
    r.Need(bitmapSize);
    for (uint32_t i = 0; i < count; ++i) {
      const Metric& m = glyphMetrics[i];
      Glyph glyph;
      glyph.width = m.right - m.left;
      glyph.height = m.ascent + m.descent;
      if (glyph.width < 0 || glyph.height < 0 || glyph.width > 256 || glyph.height > 256)
        throw FontError(name + ": PCF glyph " + std::to_string(i) + " has a size out of range");
      glyph.xOffset = m.left;
      // Descent counts downwards and yOffset upwards: a descent of 3 puts the bottom edge at -3.
      glyph.yOffset = -m.descent;
      glyph.advance = m.width;
      glyph.pixels.assign(static_cast<size_t>(glyph.width * glyph.height), 0);
      const size_t rowBytes = (static_cast<size_t>(glyph.width) + 7) / 8;
      // Rounds the row up to the padding: 10 pixels need 2 bytes, which with a pad of 4 gives a
      // stride of 4.
      const size_t stride = (rowBytes + pad - 1) / pad * pad;
      if (offsets[i] > bitmapSize || stride * static_cast<size_t>(glyph.height) > bitmapSize - offsets[i])
        throw FontError(name + ": PCF glyph " + std::to_string(i) + " lies outside the bitmaps");
      for (int y = 0; y < glyph.height; ++y) {
        const size_t row = base + offsets[i] + stride * static_cast<size_t>(y);
        for (int x = 0; x < glyph.width; ++x) {
          // For example, with a unit of 4 and differing orders, byte 1 is fetched from byte 2 and
          // byte 4 from byte 7.
          size_t b = static_cast<size_t>(x / 8);
          // Bytes of a scan unit are stored in the other order when byte and bit order differ.
          if (bitMsb != byteMsb && unit > 1) b = b / unit * unit + (unit - 1 - b % unit);
          const uint8_t byte = data[row + b];
          const int bit = bitMsb ? 7 - x % 8 : x % 8;
          glyph.pixels[static_cast<size_t>(y * glyph.width + x)] = (byte >> bit) & 1;
        }
      }
      // Empty glyphs are added too, so positions here match the indexes in the encodings table.
      font.glyphs.push_back(std::move(glyph));
    }
  }

  {
    auto [r, format] = open(*encodings, "encodings");
    // The low-byte range is stored before the high-byte range; separate declarators are
    // initialized left to right, which keeps the reads in file order.
    const int min2 = r.I16(), max2 = r.I16(), min1 = r.I16(), max1 = r.I16();
    r.I16();  // default character
    if (min2 < 0 || max2 > 255 || min1 < 0 || max1 > 255 || min2 > max2 || min1 > max1)
      throw FontError(name + ": PCF encoding ranges out of range");
    for (int b1 = min1; b1 <= max1; ++b1) {
      for (int b2 = min2; b2 <= max2; ++b2) {
        // Read before any test, since skipping the read for an unused code would shift the entries
        // after it.
        const uint16_t index = static_cast<uint16_t>(r.I16());
        if (index == 0xFFFF || index >= font.glyphs.size()) continue;
        const uint32_t code = static_cast<uint32_t>(b1 << 8 | b2);
        // When two codes map to one code point, emplace keeps the first. A code without a Unicode
        // character adds no entry, but its glyph stays in the list.
        if (auto cp = encoding.ToUnicode(code)) font.byCodePoint.emplace(*cp, index);
      }
    }
  }
  return font;
}

}  // namespace zvdat::font
