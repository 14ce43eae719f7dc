#include "reader/menu_screen.h"

#include <algorithm>

#include "gfx/mouse.h"
#include "pc/pc.h"
#include "reader/bookmark_screen.h"
#include "reader/exit_screen.h"
#include "reader/help_screen.h"
#include "reader/jukebox_screen.h"
#include "reader/menu_frame.h"
#include "reader/music_hooks.h"
#include "reader/settings_screen.h"
#include "reader/viewer.h"
#include "reader/zv17_parts.h"
#include "reader/zv17_state.h"
#include "rtl/keys.h"

namespace zv {

namespace {

// What lies under the hot spot when the left button goes down, in the order areas are tried.
enum class Area { None, List, Back, Help, Settings, Bookmarks, Jukebox, Exit };

Area AreaAt(const Zv17& z, const MenuLayout& layout) {
  const Cursor& c = z.cursor;
  if (MouseIn(c, static_cast<int16_t>(301 - layout.halfWidth), static_cast<int16_t>(layout.margin + 72),
              static_cast<int16_t>(348 + layout.halfWidth), static_cast<int16_t>(328 - layout.margin)))
    return Area::List;
  if (z.nav.currentMenu > 1 && MouseIn(c, 199, 349, 231, 381)) return Area::Back;
  if (MouseIn(c, 422, 349, 454, 381)) return Area::Help;
  if (MouseIn(c, 290, 332, 362, 398)) return Area::Settings;
  if (MouseIn(c, 467, 349, 499, 381)) return Area::Bookmarks;
  if (MouseIn(c, 512, 349, 578, 381)) return Area::Jukebox;
  if (MouseIn(c, 591, 349, 623, 381)) return Area::Exit;
  return Area::None;
}

// Opens bookmark n's article (if it is one) and makes currentMenu its menu with its row
// selected; the menu screen then rebuilds itself.
void RecallBookmark(Zv17& z, int n, int sel, uint8_t m) {
  if (!CanRecall(z.config, z.content, n)) return;
  const Bookmark b = z.config.bookmarks[n];
  const ContentEntry& e = z.content.slots[b.slot];
  SetBackground(z.pc, z.display, z.config, static_cast<uint8_t>(kRowPaletteBase + sel));
  z.content.menuSelection[m] = static_cast<uint8_t>(sel);
  z.nav.currentMenu = e.menu;
  auto line = static_cast<uint16_t>(static_cast<uint32_t>(b.line) & 0xFFFF);
  if (e.kind == static_cast<uint8_t>(EntryKind::Article)) ShowArticle(ViewerPartsOf(z), e.target.view(), b.slot, true, line);
  if (e.kind == static_cast<uint8_t>(EntryKind::ArticleNoExport)) ShowArticle(ViewerPartsOf(z), e.target.view(), b.slot, false, line);
  int row = 0;
  for (int j = 1; j <= b.slot; ++j)
    if (z.content.slots[j].menu == e.menu) ++row;
  z.content.menuSelection[z.nav.currentMenu] = static_cast<uint8_t>(row);
}

void MoveHighlight(Zv17& z, int& sel, int row) {
  WaitRetrace(z.pc, z.display);
  SetBackground(z.pc, z.display, z.config, static_cast<uint8_t>(kRowPaletteBase + sel));
  sel = row;
  SetHighlight(z.pc, z.display, z.config, static_cast<uint8_t>(kRowPaletteBase + sel));
}

void DrawMenuPage(Zv17& z, const MenuLayout& layout) {
  HideCursor(z.pc, z.display, z.cursor);
  MenuToolbar(z.pc, z.display, z.toolbar, z.images, z.nav.currentMenu, z.config.bookmarks, z.music.state);
  z.display.DrawPage = static_cast<uint16_t>(kPageLines - z.display.DrawPage);
  ClearScreenArea(z.pc, z.display);
  MenuToolbar(z.pc, z.display, z.toolbar, z.images, z.nav.currentMenu, z.config.bookmarks, z.music.state);
  DrawMenuList(z.pc, z.display, z.text, z.config, z.content, layout);
  ShowCursor(z.pc, z.display, z.cursor);
  SetDisplayStart(z.pc, z.display, 0, z.display.DrawPage);
}

}  // namespace

uint32_t MenuScreen(Zv17& z, uint8_t m) {
  Pc& pc = z.pc;
  for (;;) {
    SetBackground(z.pc, z.display, z.config, 0);
    MenuLayout layout = LayoutMenu(z.content, m);
    DrawMenuPage(z, layout);
    if (layout.rows == 0) return 27 * 2000;  // a menu without rows can only be left
    int sel = z.content.menuSelection[z.nav.currentMenu];
    if (sel < 1 || sel > layout.rows) sel = 1;
    SetHighlight(z.pc, z.display, z.config, static_cast<uint8_t>(kRowPaletteBase + sel));

    uint8_t key = kNoKey;
    do {
      key = NextKey(pc);
      if (LeftButton(pc)) {
        Area area = AreaAt(z, layout);
        while (LeftButton(pc)) {
        }
        switch (area) {
          case Area::List: {
            int row = (z.cursor.CursorY - (layout.margin + 72)) / 16 + 1;
            row = std::clamp(row, 1, layout.rows);
            if (row == sel)
              key = 13;
            else
              MoveHighlight(z, sel, row);
            break;
          }
          case Area::Back: key = 27; break;
          case Area::Help:
            HelpScreen(MenuWayBackOf(z), z.shutdown, layout, sel);
            key = kNoKey;
            break;
          case Area::Bookmarks:
            if (z.toolbar.toolbarState[7] != kEnabled) break;
            if (int n = BookmarkRecallScreen(MenuWayBackOf(z), layout, sel)) {
              RecallBookmark(z, n, sel, m);
              key = kRebuild;
            }
            break;
          case Area::Exit: ExitScreen(ExitPartsOf(z));
          case Area::Settings:
            SettingsScreen({{z.pc, z.display, z.cursor, z.text, z.toolbar, z.images}, z.config, z.archive,
                            z.workingPalette, z.selectedColour, z.shutdown});
            key = kRebuild;
            break;
          case Area::Jukebox:
            if (z.music.state != music::kNoCard) {
              JukeboxScreen({z.pc, z.display, z.cursor, z.text, z.toolbar, z.images}, z.config, z.archive, z.music);
              key = kRebuild;
            }
            break;
          case Area::None: break;
        }
      } else if (RightButton(pc)) {
        if (z.nav.currentMenu > 1) key = 27;
        while (RightButton(pc)) {
        }
      }
      if (key == 0) {
        uint8_t scan = NextKey(pc);
        key = kNoKey;
        if (int n = FunctionKeyNumber(scan, key::kScanAltF1)) {
          if (CanRecall(z.config, z.content, n)) {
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
      m = z.nav.currentMenu;
      continue;
    }
    SetBackground(z.pc, z.display, z.config, static_cast<uint8_t>(kRowPaletteBase + sel));
    z.content.menuSelection[m] = static_cast<uint8_t>(sel);
    return key * 2000u + layout.slots[sel];
  }
}

}  // namespace zv
