// Reading font files from disk and telling their formats apart.
#include "formats/font_bitmap.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zvdat::font {

// Loads a bitmap font from disk, gzip-compressed or plain. LoadFont reads the whole file through
// ReadFontFile, compares the first unpacked bytes with the known signatures and hands the data to
// the parser that matches. GlyphFromRows is the step from packed rows to a Glyph with one byte per
// pixel.
std::vector<uint8_t> ReadFontFile(const std::string& path) {
  // gzread passes uncompressed files through unchanged, so one path serves both.
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) throw FontError(path + ": cannot open: " + std::strerror(errno));
  std::vector<uint8_t> data;
  uint8_t chunk[16384];
  for (;;) {
    int got = gzread(file, chunk, sizeof chunk);
    if (got < 0) {
      int code = 0;
      // The message belongs to the gzFile, so it is copied before gzclose frees it.
      std::string why = gzerror(file, &code);
      gzclose(file);
      throw FontError(path + ": cannot read: " + why);
    }
    if (got == 0) break;
    data.insert(data.end(), chunk, chunk + got);
    // Counts unpacked bytes, so a small compressed file that expands hugely is stopped too.
    if (data.size() > (64u << 20)) {
      gzclose(file);
      throw FontError(path + ": larger than 64 MiB, not a bitmap font");
    }
  }
  gzclose(file);
  return data;
}

BitmapFont LoadFont(const std::string& path) {
  std::vector<uint8_t> data = ReadFontFile(path);
  auto starts = [&](std::initializer_list<uint8_t> magic) {
    return data.size() >= magic.size() && std::equal(magic.begin(), magic.end(), data.begin());
  };
  BitmapFont font;
  if (starts({0x36, 0x04}) || starts({0x72, 0xb5, 0x4a, 0x86})) {
    font = ParsePsf(data, path);
  } else if (starts({0x01, 'f', 'c', 'p'})) {
    font = ParsePcf(data, path);
  } else if (starts({'S', 'T', 'A', 'R', 'T', 'F', 'O', 'N', 'T'})) {
    font = ParseBdf(data, path);
  } else {
    throw FontError(path + ": not a PSF, BDF or PCF font");
  }
  return font;
}

Glyph GlyphFromRows(std::span<const uint8_t> rows, int width, int height, int descent) {
  Glyph glyph;
  glyph.width = width;
  glyph.height = height;
  glyph.advance = width;
  glyph.yOffset = -descent;
  glyph.pixels.assign(static_cast<size_t>(width * height), 0);
  // Each row starts on a fresh byte: at width 9 a row takes 2 bytes, and column 8 is bit 7 of the
  // second. The caller must supply rowBytes * height bytes.
  const int rowBytes = (width + 7) / 8;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t byte = rows[static_cast<size_t>(y * rowBytes + x / 8)];
      glyph.pixels[static_cast<size_t>(y * width + x)] = (byte >> (7 - x % 8)) & 1;
    }
  }
  return glyph;
}

}  // namespace zvdat::font
