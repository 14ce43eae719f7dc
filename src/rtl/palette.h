// The VGA palette through its ports, as the programs write it.
#pragma once
#include <cstdint>

namespace zv {

class Pc;

// DAC entry `index` := (red, green, blue), 0-63 each: the index to port 3C8h, then the three
// components to 3C9h with interrupts off.
void SetDacEntry(Pc& pc, uint8_t index, uint8_t red, uint8_t green, uint8_t blue);

}  // namespace zv
