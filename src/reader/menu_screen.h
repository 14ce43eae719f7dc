// The menu screen: the rows of one menu centred between the bars, a highlight moved by palette
// writes alone, the toolbar, and the choice handed back as key x 2000 + slot.
#pragma once
#include <array>
#include <cstdint>

namespace zv {

struct Zv17;

inline constexpr int kMaxRows = 16;
inline constexpr uint8_t kRowPaletteBase = 230;  // row r's bar is palette entry 230 + r
inline constexpr uint8_t kRebuild = 253;

struct MenuLayout {
  int rows = 0;     // R
  int longest = 0;  // L
  int w = 0, k = 0;
  std::array<uint8_t, kMaxRows + 1> slots{};  // 1..R
  int16_t RowTop(int r) const { return static_cast<int16_t>(k + 72 + 16 * (r - 1)); }
};

MenuLayout LayoutMenu(const Zv17& z, uint8_t m);
// Palette entry 0 and the bars; the highlight on row `sel` (0: none).
void SetBackground(Zv17& z, uint8_t entry);
void SetHighlight(Zv17& z, uint8_t entry);
// Bars to background, then every row's bar and caption, on DrawPage.
void DrawMenuList(Zv17& z, const MenuLayout& layout);
// After a side screen on the visible page: the menu list and toolbar rebuilt on the hidden
// page and shown, the header fields of the page left cleared, row `sel` highlighted.
void ReturnToMenu(Zv17& z, const MenuLayout& layout, int sel);
// The list area and the top bar's two header fields on DrawPage.
void ClearScreenArea(Zv17& z);
void ClearHeaderFields(Zv17& z);

uint32_t MenuScreen(Zv17& z, uint8_t m);

}  // namespace zv
