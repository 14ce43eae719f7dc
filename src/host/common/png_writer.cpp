/*
 * Saves a Frame as a PNG file. EncodeFrame unpacks the pixels and encodes the whole image in
 * memory; WritePng then writes it under a temporary name and renames it, so a failed write does
 * not leave a partial file at the requested path.
 */
#include "host/common/png_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <vector>

#include "formats/png.h"

namespace zv {

namespace {

// The frame as 8-bit RGB, with pixels per unit in the ratio of the pixel's height to its width
// (6:5 for a 640x400 screen).
std::vector<uint8_t> EncodeFrame(const Frame& frame) {
  std::vector<uint8_t> rgb(frame.pixels.size() * 3);
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    uint32_t p = frame.pixels[i];
    rgb[i * 3] = static_cast<uint8_t>(p >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(p >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(p);
  }
  // A pixel aspect of 5:6 gives 3,600 units across and 3,000 down, which is the 6:5 ratio.
  PngImage image{.width = frame.width,
                 .height = frame.height,
                 .colour = PngColour::Rgb,
                 .pixels = rgb,
                 .pixelsPerUnitX = static_cast<uint32_t>(600 * frame.aspectY),
                 .pixelsPerUnitY = static_cast<uint32_t>(600 * frame.aspectX)};
  return EncodePng(image);
}

}  // namespace

bool WritePng(const std::string& path, const Frame& frame, std::string& error) {
  std::vector<uint8_t> png;
  // An encoding failure, including lack of memory, becomes an ordinary error return before a file
  // is created.
  try {
    png = EncodeFrame(frame);
  } catch (const std::exception&) {
    error = "cannot write " + path;
    return false;
  }
  std::string temp = path + ".part";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // Buffered bytes may not reach the disk until the close, so its result counts as much as the
  // write's.
  bool closed = std::fclose(f) == 0;
  if (!ok || !closed) {
    std::remove(temp.c_str());
    error = "cannot write " + path;
    return false;
  }
  // With an error code the rename reports failure without throwing.
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::remove(temp.c_str());
    error = "cannot write " + path + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace zv
