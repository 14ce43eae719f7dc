#include "reader/memory_guard.h"

#include "pc/pc.h"
#include "pc/zoz2.h"

namespace zv {

using zv::operator""_z;

void OutOfMemory(Pc& pc, const ShutdownHook& shutdown) {
  if (shutdown) shutdown();
  pc.console.WriteLn(u8"Nincs elég memória a ZV biztonságos futtatásához."_z);
  pc.Halt(kOutOfMemoryExitCode);
}

uint8_t* AllocGuarded(Pc& pc, const ShutdownHook& shutdown, uint32_t size) {
  if (pc.heap.MaxAvail() < size) OutOfMemory(pc, shutdown);
  uint8_t* block = pc.heap.Alloc(size);
  // An injected failure, or a heap whose figure lied: the same way out, never a null block.
  if (!block) OutOfMemory(pc, shutdown);
  return block;
}

uint8_t* AllocLineNode(Pc& pc, const ShutdownHook& shutdown) { return AllocGuarded(pc, shutdown, kLineNodeBytes); }

void FreeGuarded(Pc& pc, uint8_t*& block, uint32_t size) {
  if (block) pc.heap.Free(block, size);
  block = nullptr;
}

}  // namespace zv
