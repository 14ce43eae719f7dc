// The reader's fatal ends: a non-zero status, and for the ends that show nothing on the screen
// one line on standard error that names the cause.
#pragma once
#include <string_view>

namespace zv {

class Pc;

inline constexpr int kFatalExitCode = 1;

// Writes "zv17: <line>" to standard error.
void ReportToStderr(Pc& pc, std::string_view line);
// Reports `line` and ends the program with kFatalExitCode.
[[noreturn]] void FatalSilent(Pc& pc, std::string_view line);

}  // namespace zv
