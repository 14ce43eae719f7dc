// ZV17B, the text-mode reader: its entry.
#pragma once
#include <string>
#include <vector>

namespace zv {

class Pc;

void Zv17bMain(Pc& pc, const std::vector<std::string>& commandLine);

}  // namespace zv
