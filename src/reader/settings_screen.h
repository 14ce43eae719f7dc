// The settings screen: the charset, the 3x3 matrix of channelOrder, and four colours edited
// with three sliders; every change shows at once. Opened from the menus and the viewer.
#pragma once
#include <array>
#include <cstdint>

#include "gfx/display.h"
#include "reader/menu_frame.h"

namespace zv {

class Pc;
struct Archive;
struct Config;

// The settings screen (charset and colours), and what it touches; `shutdown` is its way out
// when a charset member is missing.
struct SettingsParts {
  SidePage page;
  Config& config;
  const Archive& archive;
  std::array<uint8_t, 768>& workingPalette;
  uint8_t& selectedColour;  // editedColour
  const ShutdownHook& shutdown;
};
void SettingsScreen(const SettingsParts& parts);
// The stored triple of colour t (1 background, 2 header, 3 text, 4 menu) and its palette entry.
uint8_t* EditedColourTriple(Config& config, std::array<uint8_t, 768>& workingPalette, int t);
uint8_t EditedColourEntry(int t);
// Values read from ZV17.CFG outside their ranges made valid, so every box and slider has its
// place: an order byte outside 1-3 takes its own channel, a component above 63 becomes 63.
void ClampSettings(Config& config, std::array<uint8_t, 768>& workingPalette, uint8_t& selectedColour);

}  // namespace zv
