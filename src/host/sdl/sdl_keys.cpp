/*
 * Turns an SDL key press into a BIOS pair by handing its scancode, unchanged, and four modifier
 * flags to the shared usage lookups.
 */
#include "host/sdl/sdl_keys.h"

namespace zv {

// SDL's scancodes are the USB HID usages.
static_assert(SDL_SCANCODE_A == usage::kA && SDL_SCANCODE_0 == usage::k0 && SDL_SCANCODE_F1 == usage::kF1 &&
              SDL_SCANCODE_UP == usage::kUp && SDL_SCANCODE_KP_ENTER == usage::kKeypadEnter &&
              SDL_SCANCODE_SLASH == usage::kSlash && SDL_SCANCODE_F12 == usage::kF12);

namespace {

KeyModifiers Modifiers(uint16_t mod) {
  KeyModifiers m;
  // Each KMOD mask here joins the left and right keys, so either side counts.
  m.shift = mod & KMOD_SHIFT;
  m.ctrl = mod & KMOD_CTRL;
  m.alt = mod & KMOD_ALT;
  m.capsLock = mod & KMOD_CAPS;
  return m;
}

}  // namespace

std::optional<BiosKey> BiosKeyFor(SDL_Scancode sc, uint16_t mod) {
  return BiosKeyForUsage(static_cast<uint16_t>(sc), Modifiers(mod));
}

// WindowHost::Key asks here first and tries BiosKeyFor only on nothing, so a substitute wins where
// both have an answer.
std::optional<BiosKey> SubstituteFor(SDL_Scancode sc, uint16_t mod) {
  return SubstituteForUsage(static_cast<uint16_t>(sc), Modifiers(mod), false);
}

}  // namespace zv
