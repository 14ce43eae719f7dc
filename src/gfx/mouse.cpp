/*
 * Thin calls onto the mouse driver; the button and position functions each fetch a fresh status
 * and keep one part of it.
 */
#include "gfx/mouse.h"

#include "pc/pc.h"

namespace zv {

bool MouseReset(Pc& pc, Mouse& mouse) {
  uint16_t buttons = 0;
  mouse.MousePresent = pc.mouse.Reset(buttons) != 0;
  return mouse.MousePresent;
}

namespace {
struct Status {
  uint16_t buttons = 0;
  int16_t x = 0, y = 0;
};
// Nothing is cached, so MouseX followed by MouseY makes two driver calls, and the mouse may move
// between them.
Status ReadStatus(Pc& pc) {
  Status s;
  pc.mouse.GetStatus(s.buttons, s.x, s.y);
  return s;
}
}  // namespace

bool LeftButton(Pc& pc) { return ReadStatus(pc).buttons & 1; }
bool RightButton(Pc& pc) { return ReadStatus(pc).buttons & 2; }
uint16_t MouseX(Pc& pc) { return static_cast<uint16_t>(ReadStatus(pc).x); }
uint16_t MouseY(Pc& pc) { return static_cast<uint16_t>(ReadStatus(pc).y); }
void SetMousePos(Pc& pc, int16_t x, int16_t y) { pc.mouse.SetPosition(x, y); }

void SetMouseRange(Pc& pc, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  pc.mouse.SetRangeX(x1, x2);
  pc.mouse.SetRangeY(y1, y2);
}

}  // namespace zv
