// What the monitor shows: the picture of the PC's video card at this moment, as 32-bit pixels.
// Shared by every host (window, screenshots, terminal pictures).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zv {

class Pc;

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row
  // Pixel aspect as width:height of one pixel on a 4:3 monitor (5:6 for 640x400 and 320x200).
  int aspectX = 1, aspectY = 1;
};

// Renders the current picture: graphics from the display start through the DAC; text mode
// from text memory through the character generator, with blink, cursor and the mouse pointer
// at the phase that `ns` of PC time gives.
void RenderFrame(const Pc& pc, int64_t ns, Frame& frame);

// The 80x25 text cells as UTF-8 lines, then the attributes as hex, one row a line.
std::string TextDump(const Pc& pc);

}  // namespace zv
