// How many colours the terminal is given, and the xterm 256-colour palette for the PC's colours.
#pragma once
#include <cstdint>

namespace zv {

enum class TermColours { Ansi16, Xterm256, TrueColour };

// The colours the environment says the terminal has: 24-bit with COLORTERM=truecolor or 24bit.
TermColours DetectColours(const char* colorterm);

// The colours for this terminal. `request` is --colours ("16", "256" or "truecolor"; null or
// empty for the environment's choice): 24-bit when COLORTERM says truecolor or 24bit; else 256
// when TERM names a 256-colour terminal or its terminfo entry has 256 colours or more (SSH
// rarely passes COLORTERM on); else the 16 ANSI colours. `terminfoColours` is -1 when unknown.
TermColours ChooseColours(const char* request, const char* term, const char* colorterm, int terminfoColours);

// The terminal's terminfo "colors" (after the session has set up curses), or -1.
int TerminfoColours();

// The xterm colour 16-255 nearest to `rgb`: the 6x6x6 cube or the 24 greys. Colours 0-15 are
// left out, as terminals theme them.
int Xterm256Index(uint32_t rgb);

// The colour that xterm index 16-255 shows.
uint32_t Xterm256Colour(int index);

}  // namespace zv
