// The colour settings screen of ZV17B: character classes, their colours and blink.
#pragma once

namespace zv {

struct TextScreen;
struct TextSettings;

// Draws with the settings it changes.
void ColourSettings(const TextScreen& screen, TextSettings& settings);

}  // namespace zv
