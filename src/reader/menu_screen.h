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

// What the menu screen touches: the parts it shares with the viewer (a bookmark recalled opens
// its article; the settings and the exit screen are opened from both), and what it changes of its
// own: the content table (the row picked in each menu), the navigation and the music (the jukebox).
struct MenuParts {
  SharedParts shared;
  ContentTable& content;
  Navigation& nav;
  Music& music;

  // The viewer's parts, for a recalled bookmark's article.
  ViewerParts Viewer() const;
  // The parts of the side screens that return to the menu.
  MenuWayBack WayBack() const;
};

uint32_t MenuScreen(const MenuParts& parts, uint8_t m);

}  // namespace zv
