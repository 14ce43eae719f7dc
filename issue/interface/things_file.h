// The member ZVTHINGS.DAT: the palette and every picture block in the order the reader
// reads them, with no header.
#pragma once
#include <cstdint>
#include <vector>

#include "canvas.h"
#include "palette.h"

namespace things {

inline constexpr int kButtonsOffset = 768;
inline constexpr int kWideButtonsOffset = 22628;
inline constexpr int kBottomBarOffset = 27058;
inline constexpr int kTopBarOffset = 72502;
inline constexpr int kCursorsOffset = 123066;
inline constexpr int kMarksOffset = 123846;
inline constexpr int kThingsSize = 125312;

struct Things {
  Palette palette;
  std::vector<Canvas> buttons;  // images 1-22
  Canvas bottomBar;
  Canvas topBar;
  std::vector<Canvas> cursors;  // shapes 1-3
  Canvas radioOff;
  Canvas radioOn;
};

Things DrawThings();

// The member's bytes. Throws std::logic_error if a block is not the size the reader expects.
std::vector<uint8_t> EncodeThings(const Things& things);

}  // namespace things
