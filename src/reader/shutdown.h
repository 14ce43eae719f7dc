// The shutdown that every way out of the reader runs: the music stopped, the cursor handler
// removed, text mode back.
#pragma once

namespace zv {

struct Zv17;

void Shutdown(Zv17& z);

}  // namespace zv
