// The toolkit's PCX readers on arbitrary bytes: the standard one (the issue checks, zvdat png of
// a file) and the members' one (zvdat png of an archive member).
#include <exception>
#include <span>

#include "formats/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  for (auto read : {+[](std::span<const uint8_t> b) { return zvdat::ReadPcx(b); }, &zvdat::ReadPcxMember}) {
    try {
      zvdat::PcxImage image = read(bytes);
      if (image.pixels.size() != static_cast<size_t>(image.width) * image.height) __builtin_trap();
    } catch (const std::exception&) {
    }
  }
  return 0;
}
