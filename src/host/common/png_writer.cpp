/*
 * Saves a frame as an RGB PNG and loads one back through libpng. WritePng encodes into a temporary
 * file next to the target and renames it only once it is complete, so a failed write leaves an
 * earlier picture at that path alone. ReadPng uses libpng's simplified interface instead and fills
 * the size and pixels only.
 */
#include "host/common/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace zv {

namespace {

// The libpng part, alone in its own frame so that setjmp has no locals to clobber.
bool EncodePng(std::FILE* f, const Frame& frame) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back to this setjmp, which then returns nonzero, so a failure
  // in the calls below ends in this cleanup.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width), static_cast<png_uint_32>(frame.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Pixels per unit in the ratio of the pixel's height to its width: 6:5 for a 640x400 screen.
  png_set_pHYs(png, info, static_cast<png_uint_32>(600 * frame.aspectY), static_cast<png_uint_32>(600 * frame.aspectX),
               PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  std::vector<uint8_t> row(static_cast<size_t>(frame.width) * 3);
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      uint32_t p = frame.pixels[static_cast<size_t>(y) * frame.width + x];
      row[x * 3] = static_cast<uint8_t>(p >> 16);
      row[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
      row[x * 3 + 2] = static_cast<uint8_t>(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, const Frame& frame, std::string& error) {
  std::string temp = path + ".part";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = EncodePng(f, frame);
  // Closed before either result is tested, so the handle is released on both paths. Buffered data
  // may reach the disk only here, so a full disk can first show as a failed close.
  bool closed = std::fclose(f) == 0;
  if (!ok || !closed) {
    std::remove(temp.c_str());
    error = "cannot write " + path;
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::remove(temp.c_str());
    error = "cannot write " + path + ": " + ec.message();
    return false;
  }
  return true;
}

// The frame is untouched on failure. On success its aspect fields keep their former values, as the
// pixel aspect is not read back.
bool ReadPng(const std::string& path, Frame& frame) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Has to follow the begin call, which fills in the file's own format, and precede
  // PNG_IMAGE_SIZE, which depends on it: three bytes a pixel here.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  frame.width = static_cast<int>(image.width);
  frame.height = static_cast<int>(image.height);
  frame.pixels.resize(static_cast<size_t>(frame.width) * frame.height);
  for (size_t i = 0; i < frame.pixels.size(); ++i)
    frame.pixels[i] = static_cast<uint32_t>(rgb[i * 3]) << 16 | rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2];
  return true;
}

}  // namespace zv
