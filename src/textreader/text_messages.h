// What the text-mode reader says beside its screen: lines on standard error.
#pragma once
#include <string_view>

namespace zv {

class Pc;

// Writes "zv17b: <cause>" to standard error.
void SayOnStderr(Pc& pc, std::string_view cause);

}  // namespace zv
