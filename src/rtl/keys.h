// The keyboard conventions the screens share: one key per pass or 254, extended keys as 0
// then the scan code (named in pc/keyboard.h, namespace key), and flushing the BIOS buffer.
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

// Function key n (1-10) of a row of ten scan codes from `first` (key::kScanF1, kScanCtrlF1,
// kScanAltF1, kScanShiftF1), or 0 when `scan` is not in that row.
constexpr int FunctionKeyNumber(int scan, int first) {
  return scan >= first && scan <= first + 9 ? scan - first + 1 : 0;
}

}  // namespace zv
