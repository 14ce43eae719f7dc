// Screenshots read back, for tests and tools: libpng's simple reading interface.
#include <png.h>

#include <vector>

#include "host/common/png_writer.h"

namespace zv {

// The frame changes only after both libpng steps succeed, so a failed read leaves it as it was.
bool ReadPng(const std::string& path, Frame& frame) {
  png_image image{};
  // libpng checks the version field, so it must be set before the read begins.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  // Three bytes per pixel, with no padding between rows.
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
