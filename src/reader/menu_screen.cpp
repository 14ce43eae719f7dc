#include "reader/menu_screen.h"

#include <algorithm>

#include "gfx/mouse.h"
#include "pc/pc.h"
#include "reader/article_hooks.h"
#include "reader/bookmark_screen.h"
#include "reader/exit_screen.h"
#include "reader/help_screen.h"
#include "reader/music_hooks.h"
#include "reader/zv17_state.h"
#include "rtl/keys.h"

namespace zv {

namespace {

// What lies under the hot spot when the left button goes down, in the order areas are tried.
enum class Area { None, List, Back, Help, Settings, Bookmarks, Jukebox, Exit };

Area AreaAt(const Zv17& z, const MenuLayout& layout) {
  const Cursor& c = z.cursor;
  if (MouseIn(c, static_cast<int16_t>(301 - layout.w), static_cast<int16_t>(layout.k + 72),
              static_cast<int16_t>(348 + layout.w), static_cast<int16_t>(328 - layout.k)))
    return Area::List;
  if (z.currentMenu > 1 && MouseIn(c, 199, 349, 231, 381)) return Area::Back;
  if (MouseIn(c, 422, 349, 454, 381)) return Area::Help;
  if (MouseIn(c, 290, 332, 362, 398)) return Area::Settings;
  if (MouseIn(c, 467, 349, 499, 381)) return Area::Bookmarks;
  if (MouseIn(c, 512, 349, 578, 381)) return Area::Jukebox;
  if (MouseIn(c, 591, 349, 623, 381)) return Area::Exit;
  return Area::None;
}

void MoveHighlight(Zv17& z, int& sel, int row) {
  WaitRetrace(z.pc, z.display);
  SetBackground(z, static_cast<uint8_t>(kRowPaletteBase + sel));
  sel = row;
  SetHighlight(z, static_cast<uint8_t>(kRowPaletteBase + sel));
}

void DrawMenuPage(Zv17& z, const MenuLayout& layout) {
  HideCursor(z.pc, z.display, z.cursor);
  MenuToolbar(z);
  z.display.DrawPage = static_cast<uint16_t>(kPageLines - z.display.DrawPage);
  ClearScreenArea(z);
  MenuToolbar(z);
  DrawMenuList(z, layout);
  ShowCursor(z.pc, z.display, z.cursor);
  SetDisplayStart(z.pc, z.display, 0, z.display.DrawPage);
}

}  // namespace

MenuLayout LayoutMenu(const Zv17& z, uint8_t m) {
  MenuLayout layout;
  for (int s = 1; s <= kSlots && layout.rows < kMaxRows; ++s) {
    const ContentEntry& e = z.content.slots[s];
    if (e.menu != m) continue;
    layout.slots[++layout.rows] = static_cast<uint8_t>(s);
    layout.longest = std::max(layout.longest, static_cast<int>(e.caption.size()));
  }
  // Captions wider than the screen are drawn cut so no row leaves the page.
  layout.longest = std::min(layout.longest, 75);
  layout.w = 4 * layout.longest;
  layout.k = 8 * (kMaxRows - layout.rows);
  return layout;
}

void SetBackground(Zv17& z, uint8_t entry) {
  SetStoredColour(z.pc, z.display, z.config, entry, z.config.interfaceColours.data());
}

void SetHighlight(Zv17& z, uint8_t entry) {
  SetStoredColour(z.pc, z.display, z.config, entry, z.config.interfaceColours.data() + 3);
}

void ClearScreenArea(Zv17& z) { FillBox(z.pc, z.display, 0, 71, 639, 329, 0); }

void ClearHeaderFields(Zv17& z) {
  FillBox(z.pc, z.display, 0, 45, 135, 70, 0);
  FillBox(z.pc, z.display, 320, 45, 639, 70, 0);
}

void DrawMenuList(Zv17& z, const MenuLayout& layout) {
  for (int r = 1; r <= kMaxRows; ++r) SetBackground(z, static_cast<uint8_t>(kRowPaletteBase + r));
  for (int r = 1; r <= layout.rows; ++r) {
    int16_t top = layout.RowTop(r);
    FillBox(z.pc, z.display, static_cast<int16_t>(301 - layout.w), top, static_cast<int16_t>(348 + layout.w),
            static_cast<int16_t>(top + 15), static_cast<uint8_t>(kRowPaletteBase + r));
    std::string_view caption = z.content.slots[layout.slots[r]].caption.view().substr(0, layout.longest);
    DrawTextMasked(z.pc, z.display, z.text, static_cast<int16_t>(325 - 4 * static_cast<int>(caption.size())), top,
                   caption, 255);
  }
}

void ReturnToMenu(Zv17& z, const MenuLayout& layout, int sel) {
  BeginCursorFreeze(z.pc, z.display, z.cursor);
  ClearScreenArea(z);
  DrawMenuList(z, layout);
  MenuToolbar(z);
  if (sel >= 1) SetHighlight(z, static_cast<uint8_t>(kRowPaletteBase + sel));
  EndCursorFreeze(z.pc, z.display, z.cursor);
  HideCursor(z.pc, z.display, z.cursor);
  z.display.DrawPage = static_cast<uint16_t>(kPageLines - z.display.DrawPage);
  ClearHeaderFields(z);
  z.display.DrawPage = static_cast<uint16_t>(kPageLines - z.display.DrawPage);
  ShowCursor(z.pc, z.display, z.cursor);
}

uint32_t MenuScreen(Zv17& z, uint8_t m) {
  Pc& pc = z.pc;
  for (;;) {
    SetBackground(z, 0);
    MenuLayout layout = LayoutMenu(z, m);
    DrawMenuPage(z, layout);
    if (layout.rows == 0) return 27 * 2000;  // a menu without rows can only be left
    int sel = z.content.menuSelection[z.currentMenu];
    if (sel < 1 || sel > layout.rows) sel = 1;
    SetHighlight(z, static_cast<uint8_t>(kRowPaletteBase + sel));

    uint8_t key = kNoKey;
    do {
      key = NextKey(pc);
      if (LeftButton(pc)) {
        Area area = AreaAt(z, layout);
        while (LeftButton(pc)) {
        }
        switch (area) {
          case Area::List: {
            int row = (z.cursor.CursorY - (layout.k + 72)) / 16 + 1;
            row = std::clamp(row, 1, layout.rows);
            if (row == sel)
              key = 13;
            else
              MoveHighlight(z, sel, row);
            break;
          }
          case Area::Back: key = 27; break;
          case Area::Help:
            HelpScreen(z, layout, sel);
            key = kNoKey;
            break;
          case Area::Bookmarks:
            if (z.toolbar.toolbarState[7] == kEnabled && BookmarkRecallScreen(z, layout, sel, m)) key = kRebuild;
            break;
          case Area::Exit: ExitScreen(z);
          case Area::Settings:
            SettingsScreen(z);
            key = kRebuild;
            break;
          case Area::Jukebox:
            if (z.musicState != 0) {
              JukeboxScreen(z);
              key = kRebuild;
            }
            break;
          case Area::None: break;
        }
      } else if (RightButton(pc)) {
        if (z.currentMenu > 1) key = 27;
        while (RightButton(pc)) {
        }
      }
      if (key == 0) {
        uint8_t scan = NextKey(pc);
        key = kNoKey;
        if (int n = FunctionKeyNumber(scan, key::kScanAltF1)) {
          if (CanRecall(z, n)) {
            RecallBookmark(z, n, sel, m);
            key = kRebuild;
          }
        } else {
          int row = sel;
          if (scan == key::kScanUp) row = sel - 1;
          if (scan == key::kScanDown) row = sel + 1;
          if (scan == key::kScanHome || scan == key::kScanPgUp) row = 1;
          if (scan == key::kScanEnd || scan == key::kScanPgDn) row = layout.rows;
          if (row < 1) row = layout.rows;
          if (row > layout.rows) row = 1;
          MoveHighlight(z, sel, row);
        }
      }
    } while (key != 13 && key != 27 && key != kRebuild);
    if (key == kRebuild) {
      m = z.currentMenu;
      continue;
    }
    SetBackground(z, static_cast<uint8_t>(kRowPaletteBase + sel));
    z.content.menuSelection[m] = static_cast<uint8_t>(sel);
    return key * 2000u + layout.slots[sel];
  }
}

}  // namespace zv
