// A DOS program as the PC runs it: an entry that takes the DOS command line and ends through
// Halt (or by returning, exit code 0).
#pragma once
#include <string>
#include <vector>

namespace zv {

class Pc;

using ProgramEntry = void (*)(Pc& pc, const std::vector<std::string>& commandLine);

struct ProgramResult {
  int exitCode = 0;
  bool endedByHost = false;  // the script ran out before the program ended
};

// Runs `entry` on `pc` until it ends or its host ends the run.
ProgramResult RunProgram(Pc& pc, ProgramEntry entry, const std::vector<std::string>& commandLine);

}  // namespace zv
