// The toolkit's PCX reader on arbitrary bytes (zvdat png and the issue checks use it).
#include <exception>
#include <span>

#include "formats/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    zvdat::PcxImage image = zvdat::ReadPcx(std::span<const uint8_t>(data, size));
    if (image.pixels.size() != static_cast<size_t>(image.width) * image.height) __builtin_trap();
  } catch (const std::exception&) {
  }
  return 0;
}
