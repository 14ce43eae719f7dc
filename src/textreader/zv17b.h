// ZV17B, the text-mode reader: its entry.
#pragma once
#include <string>
#include <vector>

namespace zv {

class Pc;

struct TextSettings;

// Judges each parameter by its first letter; 2 (and charset 0) stand for not given.
void ReadCommandLine(const std::vector<std::string>& commandLine, TextSettings& settings);

void Zv17bMain(Pc& pc, const std::vector<std::string>& commandLine);

}  // namespace zv
