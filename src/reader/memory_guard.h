// The memory guard in front of every heap block of the reader: when the largest free block is
// too small the program shuts down and ends with the memory message instead of failing later.
#pragma once
#include <cstdint>

#include "content/heap_blocks.h"
#include "gfx/display.h"

namespace zv {

class Pc;

inline constexpr int kOutOfMemoryExitCode = 1;  // a failure, not a success

// Never returns null.
uint8_t* AllocGuarded(Pc& pc, const ShutdownHook& shutdown, uint32_t size);
uint8_t* AllocLineNode(Pc& pc, const ShutdownHook& shutdown);
void FreeGuarded(Pc& pc, uint8_t*& block, uint32_t size);
// Shutdown, the memory message, and the end of the program.
[[noreturn]] void OutOfMemory(Pc& pc, const ShutdownHook& shutdown);

}  // namespace zv
