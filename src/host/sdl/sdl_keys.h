// SDL key events in the PC's terms: the (ASCII, scan code) pair the BIOS stores for a key.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <optional>

#include "host/common/bios_keys.h"

namespace zv {

// The BIOS pair for a key pressed with `mod`, or nothing for keys the PC has no code for
// (and for the host's own keys F11 and F12).
std::optional<BiosKey> BiosKeyFor(SDL_Scancode scancode, uint16_t mod);

// The window's substitutes for Ctrl-F1..F10 and Alt-F1..F10: Alt+digit and Alt+Shift+digit
// (SubstituteForUsage). Esc then a digit is the terminal's alone, where Alt+digit arrives so; in
// the window Esc and a digit are those keys.
std::optional<BiosKey> SubstituteFor(SDL_Scancode scancode, uint16_t mod);

}  // namespace zv
