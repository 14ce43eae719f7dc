/*
 * Polls, empties and counts the BIOS key buffer.
 */
#include "rtl/keys.h"

#include "pc/pc.h"

namespace zv {

uint8_t NextKey(Pc& pc) { return pc.keyboard.KeyPressed() ? pc.keyboard.ReadKey() : kNoKey; }

void FlushKeys(Pc& pc) {
  while (pc.keyboard.KeyPressed()) pc.keyboard.ReadKey();
}

int KeysWaiting(Pc& pc) {
  int head = pc.keyboard.Head(), tail = pc.keyboard.Tail();
  int span = Keyboard::kBufferEnd - Keyboard::kBufferStart;
  // Each key takes two bytes; adding span covers a tail that has wrapped below the head.
  return ((tail - head + span) % span) / 2;
}

}  // namespace zv
