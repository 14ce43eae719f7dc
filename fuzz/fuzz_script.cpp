// The script reader on arbitrary text.
#include <string>

#include "host/common/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  zv::ParseScript(std::string(reinterpret_cast<const char*>(data), size), error);
  return 0;
}
