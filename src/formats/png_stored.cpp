// The page's PNG coder, without libpng: the pixels in stored (uncompressed) deflate blocks, the
// same chunks as the native build writes.
#include <algorithm>

#include "formats/png.h"

namespace zv {
namespace {

// Bitwise CRC-32, lowest bit first. The mask 0u - (crc & 1) is all ones or zero, which applies the
// polynomial without a branch. The inversions on entry and exit cancel between calls, so an
// earlier result passed as `crc` is carried on.
uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void Be32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// The length counts only the data, while the CRC covers type and data, so `start` is taken after
// the length is written. `type` must hold at least four characters.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Be32(out, static_cast<uint32_t>(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Be32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<uint8_t> EncodePng(const PngImage& image) {
  CheckPngImage(image);
  const size_t stride = static_cast<size_t>(image.width) * PngBytesPerPixel(image.colour);
  std::vector<uint8_t> raw;
  raw.reserve((stride + 1) * image.height);
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);  // no filter
    auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y * stride);
    raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(stride));
  }
  // The zlib header: read as one big-endian number, 0x7801 is a multiple of 31, which decoders
  // check.
  std::vector<uint8_t> z = {0x78, 0x01};
  uint32_t a = 1, b = 0;
  // Adler-32 over the uncompressed bytes, filter bytes included. Reducing at every byte keeps both
  // sums below 65521, so (b << 16) | a fits in 32 bits.
  for (uint8_t c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
  // A stored block has a 16-bit length, so 70000 bytes become one block of 65535 with flag 0 and
  // one of 4465 with flag 1, the last.
  for (size_t at = 0; at < raw.size(); at += 65535) {
    size_t n = std::min<size_t>(65535, raw.size() - at);
    z.push_back(at + n >= raw.size() ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n)), z.push_back(static_cast<uint8_t>(n >> 8));
    // The length is repeated as its complement, which decoders compare with the first copy.
    z.push_back(static_cast<uint8_t>(~n)), z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
  }
  Be32(z, (b << 16) | a);
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  Be32(ihdr, static_cast<uint32_t>(image.width));
  Be32(ihdr, static_cast<uint32_t>(image.height));
  uint8_t type = image.colour == PngColour::Rgb ? 2 : image.colour == PngColour::Rgba ? 6 : 3;
  ihdr.insert(ihdr.end(), {8, type, 0, 0, 0});
  Chunk(png, "IHDR", ihdr);
  // The palette and pHYs chunks have to come before IDAT.
  if (image.colour == PngColour::Palette) Chunk(png, "PLTE", {image.palette.begin(), image.palette.end()});
  if (image.pixelsPerUnitX && image.pixelsPerUnitY) {
    std::vector<uint8_t> phys;
    Be32(phys, image.pixelsPerUnitX);
    Be32(phys, image.pixelsPerUnitY);
    phys.push_back(0);  // the unit is unknown: only the ratio counts
    Chunk(png, "pHYs", phys);
  }
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  return png;
}

}  // namespace zv
