// The font converter: the PSF, BDF and PCF readers on fonts built here, fitting into the 8x16
// cell, completing and grafting, the report of what is missing, and the issue's six charsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/font_bitmap.h"
#include "formats/font_charset.h"
#include "formats/font_fit.h"
#include "formats/font_graft.h"
#include "pc/rom_font.h"
#include "pc/zoz2.h"

namespace {

using namespace zvdat::font;
using Bytes = std::vector<uint8_t>;

// Least significant byte first unless msb is set: 0x01020304 goes out as 04 03 02 01, or as 01 02
// 03 04 with msb. PSF uses the default throughout; PCF chooses per font.
void put32(Bytes& out, uint32_t v, bool msb = false) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (msb ? 24 - 8 * i : 8 * i)));
}
void put16(Bytes& out, uint16_t v, bool msb = false) {
  out.push_back(uint8_t(msb ? v >> 8 : v));
  out.push_back(uint8_t(msb ? v : v >> 8));
}
void PutUtf8(Bytes& out, char32_t c) {
  std::string s;
  zv::AppendUtf8(s, c);
  out.insert(out.end(), s.begin(), s.end());
}

// Pictures of glyphs as strings, '#' for ink, one string per row.
using Picture = std::vector<std::string>;

// One byte per row with the leftmost column in bit 7, so "#..#...." becomes 90h. Rows shorter than
// 8, the empty string included, are blank on the right; columns past the eighth are ignored.
Bytes RowsOf(const Picture& p) {
  Bytes rows;
  for (const std::string& line : p) {
    uint8_t b = 0;
    for (size_t x = 0; x < 8; ++x)
      if (x < line.size() && line[x] == '#') b |= uint8_t(0x80 >> x);
    rows.push_back(b);
  }
  return rows;
}

// The picture has the size of the glyph's own box, not of the cell, so expected rows must be
// exactly as long as the box is wide.
Picture PictureOf(const Glyph& g) {
  Picture p;
  for (int y = 0; y < g.height; ++y) {
    std::string line;
    for (int x = 0; x < g.width; ++x) line += g.Ink(x, y) ? '#' : '.';
    p.push_back(line);
  }
  return p;
}

Picture PictureOf(const Cell& c) {
  Picture p;
  for (int y = 0; y < kCellHeight; ++y) {
    std::string line;
    for (int x = 0; x < kCellWidth; ++x) line += CellInk(c, x, y) ? '#' : '.';
    p.push_back(line);
  }
  return p;
}

// No two rows are alike and the slope runs one way, so a reader that mirrors bits or turns the
// rows upside down cannot produce the same picture.
const Picture kBar = {"#.......", ".#......", "..#.....", "...#...."};  // 8x4
const Picture kBox = {"####....", "#..#....", "#..#....", "####...."};

// A PSF2 font of 8x4 glyphs: one entry of code points per glyph; a code point of 0xFE starts
// a sequence that the reader must not take as single code points.
Bytes psf2(const std::vector<Picture>& glyphs, const std::vector<std::vector<char32_t>>& table) {
  // The magic opens a header of eight 32-bit fields, 32 bytes in all. Tests patch the result by
  // offset, so the order of these writes matters: the size of a glyph in bytes lies at offset 20
  // and the glyph data starts at 32.
  Bytes out = {0x72, 0xb5, 0x4a, 0x86};
  put32(out, 0);
  put32(out, 32);
  // Bit 0 of the flags announces the Unicode table; without entries no table is written and the
  // flag must stay clear.
  put32(out, table.empty() ? 0 : 1);
  put32(out, static_cast<uint32_t>(glyphs.size()));
  // Bytes per glyph, then height, then width. The three must agree: 8 columns take one byte a row,
  // times 4 rows.
  put32(out, 4);
  put32(out, 4);
  put32(out, 8);
  for (const Picture& g : glyphs) {
    Bytes rows = RowsOf(g);
    out.insert(out.end(), rows.begin(), rows.end());
  }
  for (const auto& entry : table) {
    for (char32_t cp : entry) {
      // The mark must go out as a raw byte; through PutUtf8 it would become C3 BE, the letter
      // U+00FE. That letter therefore cannot be given in a table here.
      if (cp == 0xFE) out.push_back(0xFE);
      else PutUtf8(out, cp);
    }
    // The table is positional, so each glyph's entry needs its terminator. Neither FEh nor FFh can
    // occur in valid UTF-8, which keeps the marks apart from text.
    out.push_back(0xFF);
  }
  return out;
}

TEST(FontPsf, Psf2GlyphsAndUnicodeTable) {
  // Glyph 0 stands for A and Alpha; glyph 1 for ő, then a sequence o + combining double acute.
  const Bytes file = psf2({kBar, kBox}, {{'A', 0x0391}, {0x0151, 0xFE, 'o', 0x030B}});
  const BitmapFont font = ParsePsf(file, "two.psfu");
  ASSERT_EQ(font.glyphs.size(), 2u);
  EXPECT_EQ(PictureOf(font.glyphs[0]), Picture({"#.......", ".#......", "..#.....", "...#...."}));
  EXPECT_EQ(PictureOf(font.glyphs[1]), Picture({"####....", "#..#....", "#..#....", "####...."}));
  // Comparing addresses shows that both code points lead to the one stored glyph, not to two equal
  // copies.
  EXPECT_EQ(font.Find('A'), &font.glyphs[0]);
  EXPECT_EQ(font.Find(0x0391), &font.glyphs[0]);
  EXPECT_EQ(font.Find(0x0151), &font.glyphs[1]);
  EXPECT_EQ(font.Find('o'), nullptr) << "a member of a sequence is not the glyph of that code point";
  EXPECT_EQ(font.Find(0x030B), nullptr);
  // A PSF file holds no baseline, so only the line height is fixed here, not how it splits into
  // ascent and descent.
  EXPECT_EQ(font.ascent + font.descent, 4);
}

TEST(FontPsf, Psf1With256GlyphsAndItsTable) {
  // PSF1 stores no glyph count: with the 512-glyph bit of the mode clear, the reader has to assume
  // 256, and the loops below must supply exactly that many glyphs and table entries.
  Bytes file = {0x36, 0x04, 0x02, 2};  // mode: has a table; 2 rows a glyph
  for (int g = 0; g < 256; ++g) {
    // The first row of each glyph is its own number, which lets the test recognise it: 41h is 0100
    // 0001, the ".#.....#" expected for A.
    file.push_back(uint8_t(g));
    file.push_back(0xFF);
  }
  for (int g = 0; g < 256; ++g) {
    if (g == 0x41) put16(file, 0x0041);
    if (g == 0x93) {
      put16(file, 0x00F4);
      put16(file, 0xFFFE);  // sequence: not taken
      put16(file, 0x0151);
    }
    // Glyphs without code points still need this end mark, or the entries after them would shift
    // to the wrong glyph.
    put16(file, 0xFFFF);
  }
  const BitmapFont font = ParsePsf(file, "one.psf");
  ASSERT_EQ(font.glyphs.size(), 256u);
  ASSERT_NE(font.Find('A'), nullptr);
  EXPECT_EQ(PictureOf(*font.Find('A'))[0], ".#.....#");
  EXPECT_EQ(font.Find(0x00F4), &font.glyphs[0x93]);
  EXPECT_EQ(font.Find(0x0151), nullptr);
}

TEST(FontPsf, DamagedFilesAreRefusedWithTheirName) {
  const Bytes good = psf2({kBar, kBox}, {{'A'}, {'B'}});
  struct Case {
    const char* what;
    Bytes file;
  };
  // The good file is 32 bytes of header, 8 of glyphs and the table 41 FF 42 FF. This cut keeps 6
  // glyph bytes, so the second glyph has only half its rows.
  Bytes glyphsCut(good.begin(), good.begin() + 32 + 6);
  // Drops the final FFh, leaving the last entry open.
  Bytes tableCut(good.begin(), good.end() - 1);
  Bytes badUtf8 = good;
  badUtf8[32 + 8] = 0xC3;  // a lead byte followed by the end-of-entry mark
  Bytes wrongSize = good;
  wrongSize[20] = 5;  // glyph bytes that do not match 8x4
  // No table and 16 rows a glyph: 256 glyphs would need 4096 bytes, and two follow.
  Bytes psf1Cut = {0x36, 0x04, 0x00, 16, 0, 0};
  const Case cases[] = {
      {"header cut short", Bytes(good.begin(), good.begin() + 20)},
      {"glyphs cut short", glyphsCut},
      {"table cut short", tableCut},
      {"bad UTF-8 in the table", badUtf8},
      {"glyph size disagrees", wrongSize},
      {"PSF1 glyphs cut short", psf1Cut},
  };
  for (const Case& c : cases) {
    try {
      ParsePsf(c.file, "broken.psf");
      // Reached only when the reader did not throw. The failure is not fatal, so the remaining
      // cases still run; an exception of another type is not caught here and fails the test.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const FontError& e) {
      EXPECT_NE(std::string(e.what()).find("broken.psf"), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

const char* const kBdf = R"(STARTFONT 2.1
FONT -test-small-medium-r-normal--8-80-75-75-c-60-ISO10646-1
SIZE 8 75 75
FONTBOUNDINGBOX 6 8 0 -2
STARTPROPERTIES 4
FONT_ASCENT 6
FONT_DESCENT 2
CHARSET_REGISTRY "ISO10646"
CHARSET_ENCODING "1"
ENDPROPERTIES
CHARS 3
STARTCHAR A
ENCODING 65
SWIDTH 750 0
DWIDTH 6 0
BBX 5 6 0 0
BITMAP
20
50
88
F8
88
88
ENDCHAR
STARTCHAR wide
ENCODING 337
DWIDTH 6 0
BBX 10 2 1 -2
BITMAP
FFC0
8040
ENDCHAR
STARTCHAR unencoded
ENCODING -1
DWIDTH 6 0
BBX 1 1 0 0
BITMAP
80
ENDCHAR
ENDFONT
)";

Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(FontBdf, GlyphsWithBoxesAndOffsets) {
  const BitmapFont font = ParseBdf(bytes(kBdf), "small.bdf");
  EXPECT_EQ(font.ascent, 6);
  EXPECT_EQ(font.descent, 2);
  ASSERT_EQ(font.glyphs.size(), 2u) << "the unencoded glyph is dropped";
  const Glyph* a = font.Find('A');
  ASSERT_NE(a, nullptr);
  // Rows are padded to whole bytes in the file: 20h is 0010 0000, of which the box width of 5
  // keeps "..#..".
  EXPECT_EQ(PictureOf(*a), Picture({"..#..", ".#.#.", "#...#", "#####", "#...#", "#...#"}));
  EXPECT_EQ(a->advance, 6);
  const Glyph* wide = font.Find(0x0151);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->width, 10);
  EXPECT_EQ(wide->xOffset, 1);
  EXPECT_EQ(wide->yOffset, -2);
  // Ten columns take two bytes a row. 8040h is 1000 0000 0100 0000, so ink falls in the first and
  // the tenth column and the last six bits are padding.
  EXPECT_EQ(PictureOf(*wide), Picture({"##########", "#........#"}));
}

TEST(FontBdf, Latin2FontsAreReadAsUnicode) {
  std::string text = kBdf;
  // The quotes are part of the search because the FONT line holds the same name unquoted and comes
  // first.
  text.replace(text.find("\"ISO10646\""), 10, "\"ISO8859\"");
  text.replace(text.find("\"1\""), 3, "\"2\"");
  text.replace(text.find("ENCODING 337"), 12, "ENCODING 245");  // F5h in ISO 8859-2 is ő
  const BitmapFont font = ParseBdf(bytes(text), "latin2.bdf");
  EXPECT_NE(font.Find(0x0151), nullptr);
  // Taken as Unicode, F5h would be õ; finding it would mean that the charset properties were
  // ignored.
  EXPECT_EQ(font.Find(0xF5), nullptr);
}

TEST(FontBdf, BadFontsNameTheirLine) {
  struct Case {
    const char* what;
    std::string from, to;
    std::string message;
  };
  // Each case makes one replacement in the good font. The first leaves the encoding property at
  // "1", hence KOI8-1; the second leaves one hex digit where a 5-wide row needs two; the third
  // leaves five rows for a box of six.
  const Case cases[] = {
      {"unknown encoding", "\"ISO10646\"", "\"KOI8\"", "encoding KOI8-1 is not supported"},
      {"short hex row", "F8\n", "F\n", "small.bdf:21:"},
      {"rows missing", "88\nENDCHAR", "ENDCHAR", "fewer bitmap rows"},
      {"huge box", "BBX 5 6 0 0", "BBX 5000 6 0 0", "small.bdf:16: glyph box out of range"},
  };
  for (const Case& c : cases) {
    std::string text = kBdf;
    text.replace(text.find(c.from), c.from.size(), c.to);
    try {
      ParseBdf(bytes(text), "small.bdf");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const FontError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

// A PCF font of the given glyphs, written in the byte order, bit order, row padding and scan
// unit given, as X11's font compiler writes them.
struct PcfLayout {
  // byteMsb orders the bytes of multi-byte numbers; bitMsb puts the leftmost pixel in the high bit
  // of a byte. They vary independently, and where they differ the bitmap bytes are swapped as
  // well.
  bool byteMsb, bitMsb;
  // Powers of two in bytes: 0 to 3 stand for 1, 2, 4 and 8. The scan unit must not exceed the
  // padding, or a row would hold no whole unit to swap.
  int padLog2, unitLog2;
};

// Builds the four tables as separate byte strings first, since the table of contents in front of
// them needs their sizes. Each picture needs at least one row, rows of equal length and no fewer
// rows than the descent; codes must be below 512.
Bytes pcf(const PcfLayout& layout, const std::vector<std::pair<uint16_t, Picture>>& glyphs, int ascent, int descent) {
  // Padding sits in bits 0 and 1, byte order in bit 2, bit order in bit 3 and the scan unit from
  // bit 4. The layout {false, true, 2, 1} gives 2 + 8 + 10h = 1Ah.
  const uint32_t format = uint32_t(layout.padLog2) | uint32_t(layout.unitLog2) << 4 | (layout.byteMsb ? 4u : 0u) |
                          (layout.bitMsb ? 8u : 0u);
  const bool msb = layout.byteMsb;
  std::vector<std::pair<uint32_t, Bytes>> tables;

  Bytes props;
  // Format words are least significant byte first whatever the layout says, because the reader
  // learns the byte order of the rest of the table from them.
  put32(props, format);
  // The length has to be given, as the text contains NULs and would otherwise end after
  // FONT_ASCENT. The names start at 0, 12 and 25 and the value ISO10646 at 42, the offsets passed
  // to prop below.
  const std::string strings = std::string("FONT_ASCENT\0FONT_DESCENT\0CHARSET_REGISTRY\0ISO10646\0", 51);
  put32(props, 3, msb);
  // A record is 9 bytes: the offset of the name, a flag, and a value that is a number, or an
  // offset into the strings when the flag is set.
  auto prop = [&](uint32_t name, bool isString, uint32_t value) {
    put32(props, name, msb);
    props.push_back(isString);
    put32(props, value, msb);
  };
  prop(0, false, uint32_t(ascent));
  prop(12, false, uint32_t(descent));
  prop(25, true, 42);
  // Three records make 27 bytes and this one brings them to 28. Another property would change the
  // padding needed: four records make 36 and need none.
  props.push_back(0);  // three properties pad to four
  put32(props, uint32_t(strings.size()), msb);
  props.insert(props.end(), strings.begin(), strings.end());
  tables.push_back({1u << 0, props});

  Bytes metrics;
  put32(metrics, format & 0xF);
  put32(metrics, uint32_t(glyphs.size()), msb);
  for (const auto& [code, p] : glyphs) {
    const int width = static_cast<int>(p[0].size());
    const int height = static_cast<int>(p.size());
    // Left and right bearing, advance, ascent, descent, attributes. Ascent and descent add up to
    // the rows of the picture: 4 rows with descent 1 give an ascent of 3.
    for (int v : {0, width, width, height - descent, descent, 0}) put16(metrics, uint16_t(v), msb);
  }
  tables.push_back({1u << 2, metrics});

  Bytes data;
  std::vector<uint32_t> offsets;
  const size_t pad = size_t(1) << layout.padLog2, unit = size_t(1) << layout.unitLog2;
  for (const auto& [code, p] : glyphs) {
    // Taken before the rows are appended, so it is the glyph's start counted from the beginning of
    // the bitmap data.
    offsets.push_back(uint32_t(data.size()));
    for (const std::string& line : p) {
      // Whole bytes for the columns, rounded up to the padding: 11 columns need 2 bytes, and with
      // a padding of 4 that is 2 + 3 = 5, less 5 % 4, so 4.
      Bytes row((line.size() + 7) / 8 + pad - 1 - ((line.size() + 7) / 8 + pad - 1) % pad, 0);
      for (size_t x = 0; x < line.size(); ++x)
        if (line[x] == '#') row[x / 8] |= uint8_t(layout.bitMsb ? 0x80 >> (x % 8) : 1 << (x % 8));
      // When the two orders disagree, the bytes inside each scan unit are stored reversed: with a
      // unit of 4, a row a b 0 0 is written as 0 0 b a. A unit of one byte is left unchanged.
      if (layout.bitMsb != layout.byteMsb)
        for (size_t u = 0; u + unit <= row.size(); u += unit)
          std::reverse(row.begin() + long(u), row.begin() + long(u + unit));
      data.insert(data.end(), row.begin(), row.end());
    }
  }
  Bytes bitmaps;
  put32(bitmaps, format);
  put32(bitmaps, uint32_t(glyphs.size()), msb);
  for (uint32_t o : offsets) put32(bitmaps, o, msb);
  // One size slot for each possible padding of 1, 2, 4 or 8 bytes. The padding bits of the format
  // select the slot that counts, so the real size in all four serves every layout.
  for (int i = 0; i < 4; ++i) put32(bitmaps, uint32_t(data.size()), msb);
  bitmaps.insert(bitmaps.end(), data.begin(), data.end());
  tables.push_back({1u << 3, bitmaps});

  Bytes enc;
  put32(enc, format & 0xF);
  // First and last low byte, first and last high byte, default character. The ranges 0 to 255 and
  // 0 to 1 call for 2 * 256 = 512 index entries, in code order.
  for (uint16_t v : {0, 255, 0, 1, 0}) put16(enc, v, msb);
  // FFFFh marks a code without a glyph; the codes given then get their position in the glyph list,
  // such as entry 336 for 0x150.
  std::vector<uint16_t> index(512, 0xFFFF);
  for (size_t i = 0; i < glyphs.size(); ++i) index[glyphs[i].first] = uint16_t(i);
  for (uint16_t v : index) put16(enc, v, msb);
  tables.push_back({1u << 5, enc});

  Bytes out = {0x01, 'f', 'c', 'p'};
  put32(out, uint32_t(tables.size()));
  // The tables start behind an 8-byte head and 16 bytes for each entry of the contents, at 72 for
  // four tables. The loop hands out offsets in the order in which the bodies are appended at the
  // end.
  size_t at = 8 + 16 * tables.size();
  for (const auto& [type, body] : tables) {
    put32(out, type);
    // Must repeat the format word that opens the table's body: properties and bitmaps carry the
    // full one, metrics and encodings the one without scan unit bits.
    put32(out, type == (1u << 0) || type == (1u << 3) ? format : format & 0xF);
    put32(out, uint32_t(body.size()));
    put32(out, uint32_t(at));
    at += body.size();
  }
  for (const auto& [type, body] : tables) out.insert(out.end(), body.begin(), body.end());
  return out;
}

TEST(FontPcf, EveryByteAndBitOrderReadsTheSameGlyphs) {
  // Eleven columns spread over two bytes a row, so a wrong byte swap moves ink; a glyph of one
  // byte would not show the order inside a row's used bytes so plainly.
  const Picture wide = {"#.........#", ".#.......#.", "..#######..", "###########"};
  const Picture narrow = {"#.#", ".#.", "#.#", "###"};
  const PcfLayout layouts[] = {
      {false, false, 0, 0}, {true, true, 0, 0},  {false, true, 2, 0}, {true, false, 2, 0},
      {false, true, 2, 1},  {true, false, 2, 2}, {true, true, 3, 2},  {false, false, 1, 1},
  };
  for (const PcfLayout& l : layouts) {
    SCOPED_TRACE(testing::Message() << "byte msb " << l.byteMsb << ", bit msb " << l.bitMsb << ", pad "
                                    << (1 << l.padLog2) << ", unit " << (1 << l.unitLog2));
    const BitmapFont font = ParsePcf(pcf(l, {{'W', wide}, {0x150, narrow}}, 3, 1), "test.pcf");
    EXPECT_EQ(font.ascent, 3);
    EXPECT_EQ(font.descent, 1);
    ASSERT_NE(font.Find('W'), nullptr);
    EXPECT_EQ(PictureOf(*font.Find('W')), wide);
    ASSERT_NE(font.Find(0x150), nullptr);
    EXPECT_EQ(PictureOf(*font.Find(0x150)), narrow);
    // The descent of 1 puts the bottom of the box one row below the baseline.
    EXPECT_EQ(font.Find(0x150)->yOffset, -1);
  }
}

TEST(FontPcf, DamagedFilesAreRefused) {
  const Bytes good = pcf({false, true, 2, 0}, {{'A', kBox}}, 3, 1);
  // The encoding table comes last in the file, so the missing 20 bytes are the end of its index.
  Bytes cut(good.begin(), good.end() - 20);
  Bytes tocOutside = good;
  // An entry of the contents is type, format, size, offset, and the first begins at byte 8.
  // Setting the two low bytes of its offset turns 72 into 65535, while the file has well under
  // 2000 bytes.
  tocOutside[8 + 12] = 0xFF;  // first table's offset far past the end
  tocOutside[8 + 13] = 0xFF;
  for (const Bytes& file : {cut, tocOutside, Bytes(good.begin(), good.begin() + 6)})
    EXPECT_THROW(ParsePcf(file, "bad.pcf"), FontError);
}

// A fixed-cell font of the given glyphs (8 wide, rows as pictured) with its line metrics.
BitmapFont CellFont(const std::string& name, int ascent, int descent,
                    const std::vector<std::pair<char32_t, Picture>>& glyphs) {
  BitmapFont font;
  font.name = name;
  font.ascent = ascent;
  font.descent = descent;
  for (const auto& [cp, p] : glyphs) {
    Bytes rows = RowsOf(p);
    font.glyphs.push_back(GlyphFromRows(rows, 8, static_cast<int>(p.size()), descent));
    // The map holds positions, not pointers, so it stays valid while the glyph vector grows. If a
    // code point is given twice, the later glyph is the one found.
    font.byCodePoint[cp] = font.glyphs.size() - 1;
  }
  return font;
}

TEST(FontFit, NarrowShortAndTallGlyphsFindTheirPlaceInTheCell) {
  struct Case {
    const char* what;
    int width, height, xOffset, yOffset, advance;
    int ascent, descent;
    // Negative where the corner falls outside the cell.
    int inkLeft, inkTop;  // where pixel (0,0) of the glyph lands
    bool clipped;
  };
  // Across, the advance is centred and the x offset added: an advance of 7 leaves a margin of 0,
  // plus 1 gives column 1. Down, the top is the baseline row less the box's height above the
  // baseline: 12 - (0 + 7) = 5. Lines of 16 rows keep their own baseline instead, as in 14 - (-2 +
  // 16) = 0.
  const Case cases[] = {
      {"8x16 cell kept as it is", 8, 16, 0, -4, 8, 12, 4, 0, 0, false},
      {"16-row line keeps its own baseline", 8, 16, 0, -2, 8, 14, 2, 0, 0, false},
      {"6-wide centred on its advance", 6, 16, 0, -4, 6, 12, 4, 1, 0, false},
      {"5-wide box inside an advance of 7", 5, 7, 1, 0, 7, 12, 4, 1, 5, false},
      {"14-row line sits on the baseline of row 12", 8, 14, 0, -3, 8, 11, 3, 0, 1, false},
      {"8-row line sits on the baseline too", 8, 8, 0, -2, 8, 6, 2, 0, 6, false},
      {"18-row line loses a row at top and bottom", 8, 18, 0, -4, 8, 14, 4, 0, -1, true},
      {"10-wide loses a column each side", 10, 16, 0, -4, 10, 12, 4, -1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BitmapFont font;
    font.ascent = c.ascent;
    font.descent = c.descent;
    Glyph g;
    g.width = c.width;
    g.height = c.height;
    g.xOffset = c.xOffset;
    g.yOffset = c.yOffset;
    g.advance = c.advance;
    g.pixels.assign(size_t(c.width * c.height), 0);
    // Two opposite corners are enough to pin down the position of the box, and inking nothing else
    // lets the count below show stray or lost pixels.
    g.pixels[0] = 1;                               // top left
    g.pixels[size_t(c.width * c.height - 1)] = 1;  // bottom right
    const FitResult fit = FitGlyph(g, font);
    EXPECT_EQ(fit.clipped, c.clipped);
    // In the clipped cases both inked corners lie outside the cell, so there is no position to
    // look up.
    if (!c.clipped) {
      EXPECT_TRUE(CellInk(fit.cell, c.inkLeft, c.inkTop));
      EXPECT_TRUE(CellInk(fit.cell, c.inkLeft + c.width - 1, c.inkTop + c.height - 1));
      int count = 0;
      for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < kCellWidth; ++x) count += CellInk(fit.cell, x, y);
      EXPECT_EQ(count, 2);
    }
  }
}

// The letter o and the same o with a double acute, in a 16-row font whose x-height starts at
// row 6; and an accent-less "antique" o starting at row 5.
const Picture kO = {"",         "",         "",         "", "", "", ".####...", "#....#..",
                    "#....#..", "#....#..", ".####...", "", "", "", "",         ""};
// The accent takes rows 2 and 3, two rows stay blank, and the letter from row 6 down equals the
// plain o, which lets the accent be told apart from it.
const Picture kODoubleAcute = {"",         "",         "..#.#...", ".#.#....", "", "", ".####...", "#....#..",
                               "#....#..", "#....#..", ".####...", "",         "", "", "",         ""};
const Picture kAntiqueO = {"",         "",         "",         "", "", "..##....", ".#..#...", "#....#..",
                           "#....#..", ".#..#...", "..##....", "", "", "",         "",         ""};

TEST(FontCharset, MissingCodePointsAreReportedAndFallbacksFillThem) {
  // Both fonts have an A but with different pictures, and only the other has a C, so the source of
  // each code can be told.
  const BitmapFont primary = CellFont("main.psf", 12, 4, {{'A', kBox}, {'B', kBar}});
  const BitmapFont other = CellFont("other.psf", 12, 4, {{'C', kBox}, {'A', kBar}});
  CharsetSources sources;
  sources.primary = &primary;
  const Charset alone = BuildCharset(sources);
  EXPECT_EQ(alone.sources[0x41].origin, Origin::Primary);
  EXPECT_EQ(alone.sources[0x20].origin, Origin::Blank);
  EXPECT_EQ(alone.sources[0x43].origin, Origin::Missing);
  const std::string report = Describe(alone);
  EXPECT_NE(report.find("43h U+0043 C: no font has this code point"), std::string::npos) << report;
  EXPECT_NE(report.find("93h U+0151 ő: no font has this code point"), std::string::npos) << report;
  EXPECT_EQ(report.find("41h"), std::string::npos) << "what the font has is not reported";
  EXPECT_EQ(alone.Missing().size(), 256u - 2 - 3) << "all but A, B and the three blanks";

  // Sources hold pointers, so the fonts must outlive them. The charset built before is a separate
  // result and does not gain the fallback.
  sources.fallbacks = {&other};
  const Charset completed = BuildCharset(sources);
  EXPECT_EQ(completed.sources[0x43].origin, Origin::Fallback);
  EXPECT_EQ(completed.sources[0x43].font, "other.psf");
  EXPECT_EQ(completed.sources[0x41].font, "main.psf") << "the primary wins where both have a glyph";
  EXPECT_NE(Describe(completed).find("43h U+0043 C: taken from other.psf"), std::string::npos);

  // The fallback set above is still in place and supplies the A that the primary may no longer
  // give.
  sources.skip = {'A'};
  EXPECT_EQ(BuildCharset(sources).sources[0x41].font, "other.psf") << "a skipped code point comes from the others";
}

TEST(FontCharset, AnAccentIsGraftedOntoTheOtherFontsLetter) {
  const BitmapFont antique = CellFont("antique.psf", 12, 4, {{'o', kAntiqueO}});
  const BitmapFont vga = CellFont("vga.psf", 12, 4, {{'o', kO}, {0x0151, kODoubleAcute}});
  // The accent is what the second font's ő has beyond its own o. Its rows 2 and 3 land on 1 and 2,
  // because the antique letter starts at row 5 instead of 6.
  const auto grafted = GraftAccent(0x0151, antique, vga);
  ASSERT_TRUE(grafted.has_value());
  // The accent keeps its gap of two rows above the letter, which starts a row higher here.
  EXPECT_EQ(PictureOf(*grafted),
            Picture({"........", "..#.#...", ".#.#....", "........", "........", "..##....", ".#..#...", "#....#..",
                     "#....#..", ".#..#...", "..##....", "........", "........", "........", "........", "........"}));

  CharsetSources sources;
  sources.primary = &antique;
  sources.accents = &vga;
  // The same font could supply the whole ő as a fallback, so the result below depends on the order
  // of the two steps.
  sources.fallbacks = {&vga};
  const Charset charset = BuildCharset(sources);
  EXPECT_EQ(charset.sources[0x93].origin, Origin::Grafted) << "grafting comes before the fallbacks";
  EXPECT_EQ(charset.cells[0x93], *grafted);
  EXPECT_NE(Describe(charset).find("93h U+0151 ő: accent grafted from vga.psf"), std::string::npos);
  EXPECT_EQ(charset.sources[0x96].origin, Origin::Missing) << "no u to graft ű onto";
}

TEST(FontCharset, CapitalsWithoutRoomAreShortenedToTakeTheirAccent) {
  const Picture kCapitalO = {"",         "",         ".####...", "#....#..", "#....#..", "#....#..",
                             "#....#..", "#....#..", "#....#..", "#....#..", "#....#..", ".####...",
                             "",         "",         "",         ""};
  const Picture kCapitalOAcute = {"..##....", "........", "........", ".####...", "#....#..", "#....#..",
                                  "#....#..", "#....#..", "#....#..", "#....#..", "#....#..", ".####...",
                                  "",         "",         "",         ""};
  const Picture kCapitalU = {"",         "",         "#....#..", "#....#..", "#....#..", "#....#..",
                             "#....#..", "#....#..", "#....#..", "#....#..", "#....#..", ".####...",
                             "",         "",         "",         ""};
  // The U fills rows 2 to 11, leaving two rows free, while the accent needs two and a blank one.
  // Dropping one of the equal rows of its stem makes it start at row 3 with the foot still at row
  // 11.
  const BitmapFont letters = CellFont("letters.psf", 12, 4, {{'U', kCapitalU}});
  // The accent font has no Ű: the double acute is cut from its Ő, whose O is a row shorter.
  Picture kCapitalODouble = kCapitalOAcute;
  kCapitalODouble[0] = ".#.#....";
  kCapitalODouble[1] = "#.#.....";
  const BitmapFont accents = CellFont("accents.psf", 12, 4, {{'O', kCapitalO}, {0x0150, kCapitalODouble}});
  const auto u = GraftAccent(0x0170, letters, accents);
  ASSERT_TRUE(u.has_value());
  const Picture got = PictureOf(*u);
  EXPECT_EQ(got[0], ".#.#....");
  EXPECT_EQ(got[1], "#.#.....");
  EXPECT_EQ(got[2], "........") << "a blank row stays between accent and letter";
  EXPECT_EQ(got[3], "#....#..") << "the letter lost a repeated row";
  EXPECT_EQ(got[11], ".####...") << "its foot stays on the baseline";
}

TEST(FontCharset, SharedBitmapsAreFoundButBlanksAreMeantToBeEqual) {
  std::array<uint8_t, kCharsetBytes> charset{};
  // The first row of each cell is its own code, so no two cells are equal until the lines below
  // make them so.
  for (int c = 0; c < 256; ++c) charset[size_t(c) * 16] = uint8_t(c);  // all different
  // These three codes now share an empty bitmap, yet no pair is expected from them.
  charset[0x00 * 16] = charset[0x20 * 16] = charset[0xFF * 16] = 0;
  EXPECT_TRUE(SharedBitmaps(charset).empty());
  // Gives FAh the bitmap of F9h; the pair is expected once, with the lower code first.
  charset[0xFA * 16] = 0xF9;
  EXPECT_EQ(SharedBitmaps(charset), (std::vector<std::pair<int, int>>{{0xF9, 0xFA}}));
}

// The issue's charsets, as the build made them.
std::array<uint8_t, kCharsetBytes> BuiltCharset(int n) {
  const std::string path = std::string(ZV_BUILD_DIR) + "/issue/members/ZVCHARS" + std::to_string(n) + ".DAT";
  std::ifstream in(path, std::ios::binary);
  std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::array<uint8_t, kCharsetBytes> out{};
  // A file that cannot be opened reads as empty and ends up here too. The failure is recorded
  // without stopping the test, and the caller goes on with an all-zero charset, so further
  // failures may follow from this one.
  if (data.size() != kCharsetBytes) {
    ADD_FAILURE() << path << " is missing or not 4096 bytes";
    return out;
  }
  std::copy(data.begin(), data.end(), out.begin());
  return out;
}

// A code's 16 rows lie together from code * 16, so 93h starts at byte 2352.
Cell CellAt(const std::array<uint8_t, kCharsetBytes>& cs, int code) {
  Cell c;
  std::copy_n(cs.begin() + code * 16, 16, c.begin());
  return c;
}

TEST(IssueCharsets, EveryCodeHasItsOwnGlyph) {
  for (int n = 0; n <= 5; ++n) {
    SCOPED_TRACE("ZVCHARS" + std::to_string(n) + ".DAT");
    const auto cs = BuiltCharset(n);
    for (int code = 0; code < 256; ++code) {
      // Checked both ways: a code that stands for a blank must have no ink, and the others must
      // have some.
      const bool blank = MeantBlank(zv::kZoz2ToUnicode[size_t(code)]);
      EXPECT_EQ(CellBlank(CellAt(cs, code)), blank) << std::hex << code << "h";
    }
    for (auto [a, b] : SharedBitmaps(cs)) ADD_FAILURE() << std::hex << a << "h and " << b << "h share a glyph";
  }
}

TEST(IssueCharsets, HungarianLettersDifferFromTheirNeighbours) {
  // ő ű Í Á Ő Ű against the letters a reader could take them for.
  const std::pair<int, int> pairs[] = {{0x93, 0x94}, {0x93, 0xA2}, {0x96, 0x81}, {0x96, 0xA3}, {0x8D, 'I'},
                                       {0x8F, 'A'},  {0xA7, 0x99}, {0xA7, 'O'},  {0x98, 0x9A}, {0x98, 'U'}};
  for (int n = 0; n <= 5; ++n) {
    const auto cs = BuiltCharset(n);
    for (auto [hungarian, other] : pairs) {
      const Cell h = CellAt(cs, hungarian), o = CellAt(cs, other);
      EXPECT_NE(h, o) << "ZVCHARS" << n << ": " << std::hex << hungarian << "h";
      // The accent sits above the letter: the top rows carry ink the other glyph lacks.
      int extra = 0;
      // Counts pixels lit in the Hungarian letter and dark in the other, in rows 0 to 4 only: 28h
      // against 00h adds 2, 28h against 28h adds nothing. Being merely different lower down would
      // satisfy the inequality above but not this.
      for (int y = 0; y < 5; ++y) extra += __builtin_popcount(h[size_t(y)] & ~o[size_t(y)]);
      EXPECT_GT(extra, 0) << "ZVCHARS" << n << ": " << std::hex << hungarian << "h has no accent of its own";
    }
  }
}

TEST(IssueCharsets, BoxLinesReachTheEdgesOfTheirCells) {
  // Boxes are drawn of these cells side by side and one above the other: a line that stops
  // short of the edge leaves a gap in every frame.
  for (int n = 0; n <= 5; ++n) {
    const auto cs = BuiltCharset(n);
    // Cells with a vertical line, or full ones: ink is needed in each of the 16 rows, or stacked
    // cells would show a break.
    for (int code : {0xB3, 0xBA, 0xC5, 0xB4, 0xC3, 0xDB})
      for (int r = 0; r < 16; ++r)
        EXPECT_NE(cs[size_t(code * 16 + r)], 0)
            << "ZVCHARS" << n << " " << std::hex << code << "h row " << std::dec << r;
    // Cells with a horizontal line across the full width: at least one row must be FFh, reaching
    // both side edges. C5h is in both lists because its lines cross.
    for (int code : {0xC4, 0xCD, 0xC5, 0xC2, 0xC1}) {
      const Cell c = CellAt(cs, code);
      EXPECT_TRUE(std::find(c.begin(), c.end(), 0xFF) != c.end()) << "ZVCHARS" << n << " " << std::hex << code << "h";
    }
  }
}

TEST(RomFont, ConvertedInCodePageOrderWithWholeCells) {
  auto row = [](int code, int r) { return zv::kRomFont8x16[size_t(code * 16 + r)]; };
  for (int r = 0; r < 16; ++r) {
    EXPECT_EQ(row(0xDB, r), 0xFF) << "full block, row " << r;
    EXPECT_EQ(row(0x20, r), 0x00) << "space, row " << r;
    EXPECT_NE(row(0xB3, r), 0x00) << "the vertical box line runs through every row, row " << r;
  }
  // The upper and lower half blocks fill the cell between them without overlap (the PC splits
  // it after row 6, not in the middle).
  for (int r = 0; r < 16; ++r) {
    // The OR shows that no pixel is left out and the AND that none is covered twice, so each half
    // is the exact complement of the other.
    EXPECT_EQ(row(0xDF, r) | row(0xDC, r), 0xFF) << r;
    EXPECT_EQ(row(0xDF, r) & row(0xDC, r), 0x00) << r;
  }
  // The two checks above would also pass with the halves exchanged; this one settles that DFh is
  // the upper.
  EXPECT_EQ(row(0xDF, 0), 0xFF);
  // The smiley's outline: its widest rows span the whole width but one column.
  int widest = 0;
  for (int r = 0; r < 16; ++r) widest = std::max(widest, __builtin_popcount(row(0x01, r)));
  EXPECT_GE(widest, 6);
}

}  // namespace
