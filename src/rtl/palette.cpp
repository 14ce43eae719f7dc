/*
 * Sets one VGA colour, interrupts off so that no handler can split the three component writes.
 */
#include "rtl/palette.h"

#include "pc/pc.h"

namespace zv {

void SetDacEntry(Pc& pc, uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  pc.Out(port::kDacWriteIndex, index);
  pc.Cli();
  pc.Out(port::kDacData, red);
  pc.Out(port::kDacData, green);
  pc.Out(port::kDacData, blue);
  pc.Sti();
}

}  // namespace zv
