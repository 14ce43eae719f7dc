// SDL key events in the PC's terms: the (ASCII, scan code) pair the BIOS stores for a key.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <optional>

namespace zv {

struct BiosKey {
  uint8_t ascii;
  uint8_t scan;
};

// The BIOS pair for a key pressed with `mod`, or nothing for keys the PC has no code for
// (and for the host's own keys F11 and F12).
std::optional<BiosKey> BiosKeyFor(SDL_Scancode scancode, uint16_t mod);

// The window's ways to Ctrl-F1..F10 and Alt-F1..F10 where the desktop keeps the real ones
// (Alt-F4 closes windows, Alt-F2 runs commands...): Alt+1..0 stands for Alt-F1..F10 and
// Alt+Shift+1..0 for Ctrl-F1..F10 (the PC's Alt+digit codes mean nothing to the programs), and,
// as in the terminal, a digit or shifted digit typed right after Esc (`afterEsc`) does too. The
// function key for the digit-row key `scancode` with `mod`, or nothing.
std::optional<BiosKey> SubstituteFor(SDL_Scancode scancode, uint16_t mod, bool afterEsc);
// How long after an Esc a digit still makes the function key.
inline constexpr int64_t kEscDigitNs = 400'000'000;

}  // namespace zv
