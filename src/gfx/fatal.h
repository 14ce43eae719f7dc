// The ways the graphics layer ends the program: silently after the shutdown sequence, or with
// the I/O error number as message and exit code.
#pragma once
#include <string_view>

#include "gfx/display.h"

namespace zv {

class Pc;

// Runs `shutdown`, prints `message` when there is one, and ends the program with exit code 0.
[[noreturn]] void EndProgram(Pc& pc, const ShutdownHook& shutdown, std::string_view message = {});
// Runs `shutdown` (so the message lands on a text screen and no handler outlives the program),
// prints "Runtime error <n>." and ends the program with exit code n.
[[noreturn]] void EndOnIoError(Pc& pc, const ShutdownHook& shutdown, int error);

}  // namespace zv
