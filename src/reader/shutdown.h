// The shutdown that every way out of the reader runs: the music stopped, the cursor handler
// removed, text mode back. It takes the whole state as the program's own: the screens reach it
// only through the shutdown hook (Zv17::shutdown), which StartUp sets to it.
#pragma once

namespace zv {

struct Zv17;

void Shutdown(Zv17& z);

}  // namespace zv
