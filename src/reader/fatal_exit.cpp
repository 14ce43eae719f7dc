#include "reader/fatal_exit.h"

#include <iostream>

#include "pc/pc.h"

namespace zv {

void ReportToStderr(std::string_view line) { std::cerr << "zv17: " << line << '\n' << std::flush; }

void FatalSilent(Pc& pc, std::string_view line) {
  ReportToStderr(line);
  pc.Halt(kFatalExitCode);
}

}  // namespace zv
