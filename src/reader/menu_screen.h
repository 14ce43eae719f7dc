// The menu screen: the rows of one menu centred between the bars, a highlight moved by palette
// writes alone, the toolbar, and the choice handed back as key x 2000 + slot.
#pragma once
#include <cstdint>

#include "reader/viewer.h"

namespace zv {

struct ContentTable;
struct MenuWayBack;
struct Music;
struct Navigation;

inline constexpr uint8_t kRebuild = 253;

// What the menu screen touches: what the viewer does (a bookmark recalled opens its article;
// the settings and the exit screen are opened from both), and the parts the viewer only reads:
// the content table (the row picked in each menu), the navigation and the music (the jukebox).
struct MenuParts {
  ViewerParts viewer;
  ContentTable& content;
  Navigation& nav;
  Music& music;

  // The parts of the side screens that return to the menu.
  MenuWayBack WayBack() const;
};

uint32_t MenuScreen(const MenuParts& parts, uint8_t m);

}  // namespace zv
