// The two bookmark screens (setting from the viewer, recalling from the menus) and the recall
// itself, which opens the article and brings its menu back with its row selected.
#pragma once
#include <cstdint>

#include "content/bookmark.h"

namespace zv {

struct Config;
struct ContentTable;
struct MenuLayout;
struct MenuWayBack;
struct SidePage;

// Bookmark n names a slot from 1 to 99 that is a row of some menu. An empty slot (only an
// edited ZV17.CFG names one) would lead to "menu 0", a list of blank rows, so it is ignored
// like an empty bookmark.
bool CanRecall(const Config& config, const ContentTable& content, int n);
// The recall variant, from the menu screen: the bookmark picked, for the menu screen to recall
// and rebuild itself after; 0 when left with Escape (the menu page is back on the screen).
int BookmarkRecallScreen(const MenuWayBack& frame, const MenuLayout& layout, int sel);
// The set variant, from the viewer: the picked bookmark gets the article's slot and top line.
void BookmarkSetScreen(const SidePage& page, Bookmarks& bookmarks, uint8_t slot, int16_t topLine);

}  // namespace zv
