/*
 * Polls and drains the keyboard, calling ReadKey only when a key is waiting.
 */
#include "rtl/keys.h"

#include "pc/pc.h"

namespace zv {

uint8_t NextKey(Pc& pc) { return pc.keyboard.KeyPressed() ? pc.keyboard.ReadKey() : kNoKey; }

void FlushKeys(Pc& pc) {
  while (pc.keyboard.KeyPressed()) pc.keyboard.ReadKey();
}

}  // namespace zv
