// The text screen as terminal output: the 80x25 cells with ZOZ-2 shown as Unicode, the
// attribute colours in 24-bit, xterm's 256 or the 16 ANSI colours, blink by redrawing, the hardware cursor.
// Only cells that changed since the last draw are sent, which keeps a session over SSH light.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "host/term/term_colours.h"

namespace zv {

class Pc;

// The nearest of the 16 colours of the PC's default palette to `rgb`, as a VGA index 0-15.
int NearestTextColour(uint32_t rgb);

class TermScreen {
 public:
  explicit TermScreen(TermColours colours) : colours_(colours) {}

  // Appends to `out` what turns the terminal from the last drawing into the PC's text screen at
  // `ns` of PC time, column 1 of row 1 at terminal cell (x0, y0) counted from 0.
  void Draw(const Pc& pc, int64_t ns, int x0, int y0, std::string& out);
  // The terminal no longer shows the last drawing (cleared, resized, a picture in between).
  void Forget() { valid_ = false; }

 private:
  struct Cell {
    char32_t glyph = 0;
    uint32_t fg = 0, bg = 0;
    bool underline = false;
    bool operator==(const Cell&) const = default;
  };
  void Pen(const Cell& c, std::string& out);

  TermColours colours_;
  std::array<Cell, 80 * 25> shown_{};
  bool valid_ = false;
};

}  // namespace zv
