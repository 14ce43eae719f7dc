/*
 * Codes a picture as a PNG file in memory with libpng. EncodePng checks the picture, Encode passes
 * it to libpng row by row, and Append collects the output in the caller's vector. A libpng error
 * comes back as false from Encode, which EncodePng turns into an exception.
 */
#include <png.h>

#include <stdexcept>

#include "formats/png.h"

namespace zv {
namespace {

void Append(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

// The libpng part, alone in its own frame so that setjmp has no locals to clobber.
bool Encode(const PngImage& image, std::vector<uint8_t>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp returns 0 at first; a later libpng error jumps back here with a nonzero value, and both
  // structures are freed.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, &out, Append, nullptr);
  int type = image.colour == PngColour::Rgb    ? PNG_COLOR_TYPE_RGB
             : image.colour == PngColour::Rgba ? PNG_COLOR_TYPE_RGBA
                                               : PNG_COLOR_TYPE_PALETTE;
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8, type,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (image.colour == PngColour::Palette) {
    // CheckPngImage limits the palette to 768 bytes, so count never exceeds this array.
    png_color colours[256];
    int count = static_cast<int>(image.palette.size() / 3);
    for (int i = 0; i < count; ++i)
      colours[i] = {image.palette[3 * i], image.palette[3 * i + 1], image.palette[3 * i + 2]};
    png_set_PLTE(png, info, colours, count);
  }
  if (image.pixelsPerUnitX && image.pixelsPerUnitY)
    png_set_pHYs(png, info, image.pixelsPerUnitX, image.pixelsPerUnitY, PNG_RESOLUTION_UNKNOWN);
  // The palette and pixel aspect must be set before this call, which writes them ahead of the
  // image data.
  png_write_info(png, info);
  // Rows follow each other without padding: 640 Rgba pixels make a stride of 2,560 bytes.
  const size_t stride = static_cast<size_t>(image.width) * PngBytesPerPixel(image.colour);
  for (int y = 0; y < image.height; ++y) png_write_row(png, image.pixels.data() + static_cast<size_t>(y) * stride);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<uint8_t> EncodePng(const PngImage& image) {
  CheckPngImage(image);
  std::vector<uint8_t> out;
  if (!Encode(image, out)) throw std::runtime_error("PNG encoding failed");
  return out;
}

}  // namespace zv
