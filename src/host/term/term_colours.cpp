/*
 * Settles how many colours the terminal gets and maps 24-bit colours onto xterm's fixed palette.
 * ChooseColours weighs the user's request first, then COLORTERM, then TERM and the terminfo count.
 * Xterm256Index searches by measuring its input against what Xterm256Colour yields for each index
 * from 16 up, so both directions rest on one formula.
 */
#include "host/term/term_colours.h"

#include <curses.h>
#include <term.h>

#include <cstring>
#include <string_view>

namespace zv {
namespace {

// The six levels of each axis of xterm's colour cube.
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// The squared distance over red, green and blue, ignoring the top byte. It is at most 3 * 255 *
// 255 = 195075, and comparing needs no root.
int Distance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift : {16, 8, 0}) {
    int x = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
    d += x * x;
  }
  return d;
}

bool Says256(const char* term) {
  return term && (std::strstr(term, "256color") || std::strstr(term, "256colour") || std::strstr(term, "-256"));
}

}  // namespace

TermColours DetectColours(const char* colorterm) {
  if (!colorterm) return TermColours::Ansi16;
  return std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0 ? TermColours::TrueColour
                                                                                          : TermColours::Ansi16;
}

TermColours ChooseColours(const char* request, const char* term, const char* colorterm, int terminfoColours) {
  if (request && *request) {
    std::string_view r = request;
    if (r == "truecolor") return TermColours::TrueColour;
    if (r == "256") return TermColours::Xterm256;
    // "16" ends here, and so does an unknown word: neither goes on to detection.
    return TermColours::Ansi16;
  }
  if (DetectColours(colorterm) == TermColours::TrueColour) return TermColours::TrueColour;
  if (Says256(term) || terminfoColours >= 256) return TermColours::Xterm256;
  return TermColours::Ansi16;
}

int TerminfoColours() {
  int n = tigetnum(const_cast<char*>("colors"));
  return n > 0 ? n : -1;
}

uint32_t Xterm256Colour(int index) {
  if (index >= 232) {
    uint32_t v = static_cast<uint32_t>(8 + 10 * (index - 232));
    return v << 16 | v << 8 | v;
  }
  // Index 67 gives i = 51 and steps 1, 2, 3, so 0x5F87AF. An index below 16 would make a subscript
  // negative.
  int i = index - 16;
  return static_cast<uint32_t>(kCubeLevels[i / 36]) << 16 | static_cast<uint32_t>(kCubeLevels[i / 6 % 6]) << 8 |
         static_cast<uint32_t>(kCubeLevels[i % 6]);
}

int Xterm256Index(uint32_t rgb) {
  int best = 16, bestDistance = Distance(rgb, Xterm256Colour(16));
  for (int i = 17; i < 256; ++i) {
    int d = Distance(rgb, Xterm256Colour(i));
    // On a tie the lower index stays: 0x040404 is 48 from both 16 and 232, and gets 16.
    if (d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

}  // namespace zv
