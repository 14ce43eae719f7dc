// The toolkit's PCX readers on arbitrary bytes: the standard one (the issue checks, zvdat png of
// a file) and the members' one in each reader's reading (zvdat png of an archive member).
#include <exception>
#include <span>
#include <string>
#include <vector>

#include "formats/pcx.h"

namespace {
void Check(const zvdat::PcxImage& image) {
  if (image.pixels.size() != static_cast<size_t>(image.width) * image.height) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  try {
    Check(zvdat::ReadPcx(bytes));
  } catch (const std::exception&) {
  }
  for (zvdat::PictureRole role :
       {zvdat::PictureRole::FullScreen, zvdat::PictureRole::InArticle, zvdat::PictureRole::Vga}) {
    std::vector<std::string> warnings;
    try {
      Check(zvdat::ReadPcxMember(bytes, role, &warnings));
    } catch (const std::exception&) {
    }
  }
  return 0;
}
