// What the text-mode reader says beside its screen.
#include "textreader/text_messages.h"

#include <string>

#include "pc/pc.h"

namespace zv {

void SayOnStderr(Pc& pc, std::string_view cause) {
  // DOS handle 2: the host shows it beside the screen, not on it.
  std::string line = "zv17b: " + std::string(cause) + "\r\n";
  uint32_t written = 0;
  pc.dos.Write(Dos::kStdErr, line.data(), static_cast<uint32_t>(line.size()), written);
}

}  // namespace zv
