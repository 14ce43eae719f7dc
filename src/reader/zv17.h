// ZV17, the graphical reader: the program entry.
#pragma once
#include <string>
#include <vector>

namespace zv {

class Pc;
struct Zv17;

void Zv17Main(Pc& pc, const std::vector<std::string>& commandLine);
// The main loop: menus until the reader leaves, then the exit screen. It, the entry, StartUp
// and Shutdown take the whole state: they are the program that owns it, and each screen they
// open gets its parts (zv17_parts.h).
[[noreturn]] void MainLoop(Zv17& z);

}  // namespace zv
