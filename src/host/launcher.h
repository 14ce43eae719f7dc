// Starts a DOS program on the PC with the host the options choose.
#pragma once
#include "pc/program.h"

namespace zv {

struct ProgramInfo {
  const char* name;  // for messages: "zv17"
  ProgramEntry entry;
  bool textMode;  // zv17b: --term and --mono-adapter exist
};

int Launch(const ProgramInfo& program, int argc, char** argv);

}  // namespace zv
