// The toolkit's PCX readers on arbitrary bytes: the standard one (the issue checks, zvdat png of
// a file) and the members' ones, full-screen and in-article (zvdat png of an archive member).
#include <exception>
#include <span>
#include <string>
#include <vector>

#include "formats/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  std::vector<std::string> damage;
  for (auto read : {+[](std::span<const uint8_t> b, std::vector<std::string>*) { return zvdat::ReadPcx(b); },
                    +[](std::span<const uint8_t> b, std::vector<std::string>* d) {
                      return zvdat::ReadPcxMember(b, zvdat::PictureRole::FullScreen, d);
                    },
                    +[](std::span<const uint8_t> b, std::vector<std::string>* d) {
                      return zvdat::ReadPcxMember(b, zvdat::PictureRole::InArticle, d);
                    }}) {
    try {
      zvdat::PcxImage image = read(bytes, &damage);
      if (image.pixels.size() != static_cast<size_t>(image.width) * image.height) __builtin_trap();
    } catch (const std::exception&) {
    }
  }
  return 0;
}
