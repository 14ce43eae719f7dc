// The mouse driver layer: presence, buttons, position and range in driver coordinates (four
// times the screen's).
#pragma once
#include <cstdint>

namespace zv {

class Pc;

struct Mouse {
  bool MousePresent = false;
};

// Function 0; sets and returns MousePresent.
bool MouseReset(Pc& pc, Mouse& mouse);
bool LeftButton(Pc& pc);
bool RightButton(Pc& pc);
uint16_t MouseX(Pc& pc);  // driver coordinate
uint16_t MouseY(Pc& pc);
void SetMousePos(Pc& pc, int16_t x, int16_t y);  // driver coordinates
void SetMouseRange(Pc& pc, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

inline constexpr int16_t kMouseRangeX = 2496;  // keeps the 16x16 cursor on the 640x400 screen
inline constexpr int16_t kMouseRangeY = 1536;

}  // namespace zv
