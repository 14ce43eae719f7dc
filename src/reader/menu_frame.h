// The frame the menu screen shares with the side screens that return to it: where a menu's rows
// lie, their palette entries, the clearing of the list area and header fields, and the way
// back to the menu after a side screen.
#pragma once
#include <array>
#include <cstdint>

namespace zv {

class Pc;
struct Config;
struct ContentTable;
struct Cursor;
struct Display;
struct InterfaceImages;
struct Navigation;
struct Text;
struct Toolbar;

inline constexpr int kMaxRows = 16;
inline constexpr uint8_t kRowPaletteBase = 230;  // row r's bar is palette entry 230 + r

struct MenuLayout {
  int rows = 0;                               // R
  int longest = 0;                            // L: the longest caption, cut to 75 characters
  int halfWidth = 0;                          // 4 L: how far each bar reaches either side of the middle
  int margin = 0;                             // 8 (16 - R): lines between line 72 and row 1, and below the last row
  std::array<uint8_t, kMaxRows + 1> slots{};  // 1..R
  int16_t RowTop(int r) const { return static_cast<int16_t>(margin + 72 + 16 * (r - 1)); }
};

MenuLayout LayoutMenu(const ContentTable& content, uint8_t m);
// Palette entry `entry` in the menus' background or highlight colour.
void SetBackground(Pc& pc, Display& display, const Config& config, uint8_t entry);
void SetHighlight(Pc& pc, Display& display, const Config& config, uint8_t entry);
// Bars to background, then every row's bar and caption, on DrawPage.
void DrawMenuList(Pc& pc, Display& display, Text& text, const Config& config, const ContentTable& content,
                  const MenuLayout& layout);

// What a side screen (help, bookmarks) draws and reads the mouse with.
struct SidePage {
  Pc& pc;
  Display& display;
  Cursor& cursor;
  Text& text;
  Toolbar& toolbar;
  const InterfaceImages& images;
};
// What the way back to the menu touches: the parts a side screen that returns to the menu is given.
struct MenuWayBack {
  SidePage page;
  const Navigation& nav;
  const Config& config;
  const ContentTable& content;
  const uint8_t& musicState;
};
// After a side screen on the visible page: the menu list and toolbar rebuilt on the hidden
// page and shown, the header fields of the page left cleared, row `sel` highlighted.
void ReturnToMenu(const MenuWayBack& back, const MenuLayout& layout, int sel);
// The list area and the top bar's two header fields on DrawPage.
void ClearScreenArea(Pc& pc, Display& display);
void ClearHeaderFields(Pc& pc, Display& display);

}  // namespace zv
