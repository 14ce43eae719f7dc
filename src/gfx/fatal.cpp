/*
 * Both exits run the shutdown hook, if one is set, before writing to the console, and then halt
 * with the exit code.
 */
#include "gfx/fatal.h"

#include <string>

#include "pc/pc.h"

namespace zv {

void EndProgram(Pc& pc, const ShutdownHook& shutdown, std::string_view message) {
  if (shutdown) shutdown();
  if (!message.empty()) pc.console.WriteLn(message);
  pc.Halt(0);
}

void EndOnIoError(Pc& pc, const ShutdownHook& shutdown, int error) {
  if (shutdown) shutdown();
  pc.console.WriteLn("Runtime error " + std::to_string(error) + ".");
  pc.Halt(error);
}

}  // namespace zv
