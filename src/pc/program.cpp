#include "pc/program.h"

#include "pc/pc.h"

namespace zv {

ProgramResult RunProgram(Pc& pc, ProgramEntry entry, const std::vector<std::string>& commandLine) {
  ProgramResult result;
  try {
    entry(pc, commandLine);
  } catch (const HaltException& halt) {
    result.exitCode = halt.code;
  } catch (const CloseRequest&) {
    // A program that does not handle the close button simply ends.
  } catch (const RunEnded&) {
    result.endedByHost = true;
  }
  pc.Sti();
  pc.SetSaveOnLeave(nullptr);  // it saved the program's state, which has gone
  return result;
}

}  // namespace zv
