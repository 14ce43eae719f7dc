// zv_picgen: draws one picture of the issue and writes it as an archive member.
//   zv_picgen FONTDIR NAME OUT.PCX [PREVIEW.png]
//   zv_picgen --list
#include <cstdio>
#include <exception>
#include <string>

#include "catalogue.h"
#include "formats/file_io.h"
#include "output.h"

int main(int argc, char** argv) {
  using namespace pictures;
  if (argc == 2 && std::string(argv[1]) == "--list") {
    for (const PictureSpec& p : Catalogue()) std::printf("%s\n", p.name);
    return 0;
  }
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "usage: zv_picgen FONTDIR NAME OUT.PCX [PREVIEW.png]\n       zv_picgen --list\n");
    return 2;
  }
  const std::string name = argv[2];
  for (const PictureSpec& p : Catalogue()) {
    if (name != p.name) continue;
    try {
      Context context{argv[1]};
      Canvas canvas = p.draw(context);
      if (canvas.width() != p.width || canvas.height() != p.height) {
        std::fprintf(stderr, "zv_picgen: %s drawn at %dx%d, not %dx%d\n", p.name, canvas.width(), canvas.height(),
                     p.width, p.height);
        return 1;
      }
      zvdat::PcxImage image = Quantise(canvas, p.colours, p.dither, p.black_zero);
      std::vector<uint8_t> pcx = zvdat::WritePcx(image);
      zvdat::WriteFileAtomic(argv[3], pcx);
      // The preview goes through the reader, so it shows what the member holds.
      if (argc == 5) zvdat::WriteFileAtomic(argv[4], zvdat::PcxToPng(pcx));
      return 0;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "zv_picgen %s: %s\n", p.name, e.what());
      return 1;
    }
  }
  std::fprintf(stderr, "zv_picgen: no picture named '%s' (see --list)\n", name.c_str());
  return 2;
}
