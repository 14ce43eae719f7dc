/*
 * Computes where a menu's rows lie and draws them, for the menu screen and for side screens that
 * go back to it. LayoutMenu picks the rows out of the content table, and the drawing and hit
 * testing elsewhere rely on that one layout. Each row's bar has its own palette entry, so a
 * highlight is set or removed by changing a colour, without redrawing. The drawing goes to
 * DrawPage, so callers must choose the page first.
 */
#include "reader/menu_frame.h"

#include <algorithm>
#include <string_view>

#include "content/content_table.h"
#include "gfx/cursor.h"
#include "gfx/display.h"
#include "gfx/text.h"
#include "reader/config.h"
#include "reader/navigation.h"
#include "reader/toolbar.h"

namespace zv {

MenuLayout LayoutMenu(const ContentTable& content, uint8_t m) {
  MenuLayout layout;
  // Rows follow slot order and stop at 16; further entries of the same menu get no row.
  for (int s = 1; s <= kSlots && layout.rows < kMaxRows; ++s) {
    const ContentEntry& e = content.slots[s];
    if (e.menu != m) continue;
    layout.slots[++layout.rows] = static_cast<uint8_t>(s);
    layout.longest = std::max(layout.longest, static_cast<int>(e.caption.size()));
  }
  // Captions wider than the screen are drawn cut so no row leaves the page.
  layout.longest = std::min(layout.longest, 75);
  layout.halfWidth = 4 * layout.longest;
  layout.margin = 8 * (kMaxRows - layout.rows);
  return layout;
}

void SetBackground(Pc& pc, Display& display, const Config& config, uint8_t entry) {
  SetStoredColour(pc, display, config, entry, config.interfaceColours.data());
}

void SetHighlight(Pc& pc, Display& display, const Config& config, uint8_t entry) {
  SetStoredColour(pc, display, config, entry, config.interfaceColours.data() + 3);
}

void ClearScreenArea(Pc& pc, Display& display) { FillBox(pc, display, 0, 71, 639, 329, 0); }

void ClearHeaderFields(Pc& pc, Display& display) {
  // Columns 136 to 319 of these lines are left untouched.
  FillBox(pc, display, 0, 45, 135, 70, 0);
  FillBox(pc, display, 320, 45, 639, 70, 0);
}

void DrawMenuList(Pc& pc, Display& display, Text& text, const Config& config, const ContentTable& content,
                  const MenuLayout& layout) {
  // All 16 entries are reset, not just the rows in use, so no highlight from an earlier menu
  // survives.
  for (int r = 1; r <= kMaxRows; ++r) SetBackground(pc, display, config, static_cast<uint8_t>(kRowPaletteBase + r));
  for (int r = 1; r <= layout.rows; ++r) {
    int16_t top = layout.RowTop(r);
    FillBox(pc, display, static_cast<int16_t>(301 - layout.halfWidth), top,
            static_cast<int16_t>(348 + layout.halfWidth), static_cast<int16_t>(top + 15),
            static_cast<uint8_t>(kRowPaletteBase + r));
    std::string_view caption = content.slots[layout.slots[r]].caption.view().substr(0, layout.longest);
    DrawTextMasked(pc, display, text, static_cast<int16_t>(325 - 4 * static_cast<int>(caption.size())), top, caption,
                   255);
  }
}

void ReturnToMenu(const MenuWayBack& back, const MenuLayout& layout, int sel) {
  Pc& pc = back.page.pc;
  Display& display = back.page.display;
  BeginCursorFreeze(pc, display, back.page.cursor);
  ClearScreenArea(pc, display);
  DrawMenuList(pc, display, back.page.text, back.config, back.content, layout);
  MenuToolbar(pc, display, back.page.toolbar, back.page.images, back.nav.currentMenu, back.config.bookmarks,
              back.musicState);
  // DrawMenuList has just reset every row's colour, so the highlight has to come after it.
  if (sel >= 1) SetHighlight(pc, display, back.config, static_cast<uint8_t>(kRowPaletteBase + sel));
  EndCursorFreeze(pc, display, back.page.cursor);
  HideCursor(pc, display, back.page.cursor);
  // Subtracting from kPageLines switches to the other page, and doing it again restores the first.
  display.DrawPage = static_cast<uint16_t>(kPageLines - display.DrawPage);
  ClearHeaderFields(pc, display);
  display.DrawPage = static_cast<uint16_t>(kPageLines - display.DrawPage);
  ShowCursor(pc, display, back.page.cursor);
}

}  // namespace zv
