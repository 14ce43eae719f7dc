// zv_iconrender: cuts a square out of one of the pictures and writes it as RGBA PNG
// icons at the given sizes, resampled by area (each icon pixel the mean of the picture area it
// covers), into the hicolor layout: OUTDIR/NxN/apps/NAME.png.
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/file_io.h"
#include "formats/pcx.h"
#include "formats/png.h"

namespace {

// Cuts a square from a PCX picture and writes it as one opaque PNG icon for each size asked for.
// main checks that the square lies inside the picture, which Resample relies on when it indexes
// pixels, then resamples from the original for each size, so no icon inherits another's rounding.
// WritePng encodes the result and writes it to its place.
std::vector<uint8_t> Resample(const zvdat::PcxImage& image, int x0, int y0, int side, int size) {
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  double step = static_cast<double>(side) / size;
  for (int oy = 0; oy < size; ++oy) {
    for (int ox = 0; ox < size; ++ox) {
      // The icon pixel's edges in picture coordinates. With a side of 3 and a size of 2, step is
      // 1.5: the first icon pixel takes column 0 with weight 1 and column 1 with weight 0.5.
      double sx0 = x0 + ox * step, sx1 = sx0 + step, sy0 = y0 + oy * step, sy1 = sy0 + step;
      double sum[3] = {0, 0, 0}, area = 0;
      for (int y = static_cast<int>(sy0); y < sy1; ++y) {
        double h = std::min<double>(y + 1, sy1) - std::max<double>(y, sy0);
        for (int x = static_cast<int>(sx0); x < sx1; ++x) {
          double w = (std::min<double>(x + 1, sx1) - std::max<double>(x, sx0)) * h;
          if (w <= 0) continue;
          const uint8_t* c = &image.palette[3 * image.pixels[static_cast<size_t>(y) * image.width + x]];
          for (int k = 0; k < 3; ++k) sum[k] += w * c[k];
          area += w;
        }
      }
      uint8_t* out = &rgba[(static_cast<size_t>(oy) * size + ox) * 4];
      // Dividing by the summed weights gives the mean, also when an icon pixel covers less than
      // one picture pixel.
      for (int k = 0; k < 3; ++k) out[k] = static_cast<uint8_t>(std::lround(sum[k] / area));
      out[3] = 255;
    }
  }
  return rgba;
}

void WritePng(const std::filesystem::path& path, const std::vector<uint8_t>& rgba, int size) {
  zvdat::WriteFileAtomic(path,
                         zv::EncodePng({.width = size, .height = size, .colour = zv::PngColour::Rgba, .pixels = rgba}));
}

}  // namespace

int main(int argc, char** argv) {
  // The program's name, six fixed arguments and at least one size make 8.
  if (argc < 8) {
    std::fprintf(stderr, "usage: zv_iconrender PICTURE.PCX X Y SIDE OUTDIR NAME SIZE...\n");
    return 2;
  }
  try {
    zvdat::PcxImage image = zvdat::ReadPcx(zvdat::ReadFile(argv[1]));
    int x = std::stoi(argv[2]), y = std::stoi(argv[3]), side = std::stoi(argv[4]);
    if (x < 0 || y < 0 || side <= 0 || x + side > image.width || y + side > image.height)
      throw std::invalid_argument("the square is not inside the picture");
    // Sizes are handled one by one, so icons already written stay when a later size fails.
    for (int i = 7; i < argc; ++i) {
      int size = std::stoi(argv[i]);
      auto dir = std::filesystem::path(argv[5]) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
      std::filesystem::create_directories(dir);
      WritePng(dir / (std::string(argv[6]) + ".png"), Resample(image, x, y, side, size), size);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zv_iconrender: %s\n", e.what());
    return 1;
  }
  return 0;
}
