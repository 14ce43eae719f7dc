// The keyboard conventions the screens share: one key per pass or 254, extended keys as 0
// then the scan code, and flushing the BIOS buffer.
#pragma once
#include <cstdint>

#include "pc/keyboard.h"

namespace zv {

class Pc;

inline constexpr uint8_t kNoKey = 254;  // no key in this pass

// The next key when one is waiting (0 for an extended key: call again for its scan code),
// otherwise kNoKey. Lets the host run when nothing waits.
uint8_t NextKey(Pc& pc);
// Reads and discards every waiting key.
void FlushKeys(Pc& pc);
// How many keys the BIOS buffer holds, from its head and tail words.
int KeysWaiting(Pc& pc);

}  // namespace zv
