// Where the menus meet the article reader and the settings screen. Until those exist the calls
// return at once and show nothing.
#pragma once
#include <cstdint>
#include <string_view>

namespace zv {

struct Zv17;

// Loads article member `target` (content slot `slot`) and runs the viewer from `startLine`
// until the reader leaves it.
void ShowArticle(Zv17& z, std::string_view target, uint8_t slot, bool exportAllowed, uint16_t startLine);
// The settings screen (charset and colours).
void SettingsScreen(Zv17& z);

}  // namespace zv
