#include "reader/fatal_exit.h"

#include <string>

#include "pc/pc.h"

namespace zv {

void ReportToStderr(Pc& pc, std::string_view line) {
  // DOS handle 2, standard error: the host shows it beside the screen, not on it.
  std::string text = "zv17: " + std::string(line) + "\r\n";
  uint32_t written;
  pc.dos.Write(Dos::kStdErr, text.data(), static_cast<uint32_t>(text.size()), written);
}

void FatalSilent(Pc& pc, std::string_view line) {
  ReportToStderr(pc, line);
  pc.Halt(kFatalExitCode);
}

}  // namespace zv
