// What the monitor shows: the picture of the PC's video card at this moment, as 32-bit pixels.
// Shared by every host (window, screenshots, terminal pictures).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zv {

class Pc;
class VideoCard;

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row
  // Pixel aspect as width:height of one pixel on a 4:3 monitor (5:6 for 640x400 and 320x200).
  int aspectX = 1, aspectY = 1;
};

// How text mode's character cells are drawn: 8 dots wide (640x400), or 9 as a VGA monitor shows
// them (720x400), the ninth column blank except that the line-drawing characters C0h-DFh repeat
// their eighth.
enum class TextCells { EightDot, NineDot };

// Renders the current picture: graphics from the display start through the DAC; text mode
// from text memory through the character generator, with blink, cursor and the mouse pointer
// at the phase that `ns` of PC time gives.
void RenderFrame(const Pc& pc, int64_t ns, Frame& frame, TextCells cells = TextCells::EightDot);

// Pieces of the text-mode picture, for hosts that draw the cells themselves (the terminal).
// Whether blinking characters are in their off phase at `ns` of PC time.
bool BlinkOff(int64_t ns);
// The cell (row * 80 + column) the mouse driver's text pointer inverts, or -1.
int PointerCell(const Pc& pc);
// Foreground and background of a cell's attribute as the monitor shows them (the DAC through the
// attribute palette, or the monochrome rules, which also underline).
void CellColours(const Pc& pc, uint8_t attr, bool blinkOff, uint32_t& fg, uint32_t& bg, bool& underline);
// The scan lines of the cell (0-15) the hardware cursor covers; false when it is hidden.
bool CursorLines(const VideoCard& video, int& top, int& bottom);

// What the picture on a host's screen depends on: a host draws a new frame only when it changed.
struct ShownState {
  uint64_t generation = ~uint64_t{0};
  int blinkPhase = -1;  // text mode only: the phase of what blinks on the screen (cells, cursor)
  int pointerX = -1, pointerY = -1;
  bool pointerVisible = false;
  bool operator==(const ShownState&) const = default;
};
ShownState ShownStateOf(const Pc& pc);

// What a DOS prompt asks: in text mode with the cursor shown, the text before the cursor on its
// row, trimmed, as UTF-8 ("Mono vagy Színes mód?"); empty when there is none.
std::string PromptAtCursor(const Pc& pc);

// The 80x25 text cells as UTF-8 lines, then the attributes as hex, one row a line.
std::string TextDump(const Pc& pc);

}  // namespace zv
