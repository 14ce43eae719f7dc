/*
 * Runs one menu at a time: lays it out, draws it on the page not in use, shows that page, then
 * polls keys and mouse until something is chosen. Clicks are translated into the key codes that
 * the keyboard gives, so both end in the same loop condition. Side screens either restore the menu
 * themselves or set kRebuild, which starts the outer loop again with nav.currentMenu. The row
 * picked in each menu is kept in menuSelection, so it must be written before the menu is left for
 * another.
 */
#include "reader/menu_screen.h"

#include <algorithm>

#include "content/content_table.h"
#include "gfx/cursor.h"
#include "gfx/mouse.h"
#include "music/song_player.h"
#include "pc/pc.h"
#include "reader/bookmark_screen.h"
#include "reader/config.h"
#include "reader/exit_screen.h"
#include "reader/help_screen.h"
#include "reader/jukebox_screen.h"
#include "reader/menu_frame.h"
#include "reader/navigation.h"
#include "reader/settings_screen.h"
#include "reader/toolbar.h"
#include "reader/viewer.h"
#include "rtl/keys.h"

namespace zv {

namespace {

// What lies under the hot spot when the left button goes down, in the order areas are tried.
enum class Area { None, List, Back, Help, Settings, Bookmarks, Jukebox, Exit };

Area AreaAt(const Cursor& c, uint8_t currentMenu, const MenuLayout& layout) {
  if (MouseIn(c, static_cast<int16_t>(301 - layout.halfWidth), static_cast<int16_t>(layout.margin + 72),
              static_cast<int16_t>(348 + layout.halfWidth), static_cast<int16_t>(328 - layout.margin)))
    return Area::List;
  // Menu 1 has no menu above it, so the back button is dead there.
  if (currentMenu > 1 && MouseIn(c, 199, 349, 231, 381)) return Area::Back;
  if (MouseIn(c, 422, 349, 454, 381)) return Area::Help;
  if (MouseIn(c, 290, 332, 362, 398)) return Area::Settings;
  if (MouseIn(c, 467, 349, 499, 381)) return Area::Bookmarks;
  if (MouseIn(c, 512, 349, 578, 381)) return Area::Jukebox;
  if (MouseIn(c, 591, 349, 623, 381)) return Area::Exit;
  return Area::None;
}

// Opens bookmark n's article (if it is one) and makes currentMenu its menu with its row
// selected; the menu screen then rebuilds itself.
void RecallBookmark(const MenuParts& p, int n, int sel, uint8_t m) {
  const SharedParts& v = p.shared;
  if (!CanRecall(v.config, p.content, n)) return;
  // A copy, so that the slot used for the row count below is still the one opened, even if the
  // bookmarks change while the article is shown.
  const Bookmark b = v.config.bookmarks[n];
  const ContentEntry& e = p.content.slots[b.slot];
  SetBackground(v.pc, v.display, v.config, static_cast<uint8_t>(kRowPaletteBase + sel));
  // Saves the row of the menu being left, before currentMenu moves to the bookmark's menu.
  p.content.menuSelection[m] = static_cast<uint8_t>(sel);
  p.nav.currentMenu = e.menu;
  // Keeps the low 16 bits: a line of 65541 would become 5.
  auto line = static_cast<uint16_t>(static_cast<uint32_t>(b.line) & 0xFFFF);
  if (e.kind == EntryKind::Article) ShowArticle(p.Viewer(), e.target.view(), b.slot, true, line);
  if (e.kind == EntryKind::ArticleNoExport) ShowArticle(p.Viewer(), e.target.view(), b.slot, false, line);
  int row = 0;
  // Counts as LayoutMenu does, in slot order: if the menu holds slots 3, 7 and 9, a bookmark on
  // slot 7 gives row 2. A row past the 16 laid out is put back to 1 by MenuScreen.
  for (int j = 1; j <= b.slot; ++j)
    if (p.content.slots[j].menu == e.menu) ++row;
  p.content.menuSelection[p.nav.currentMenu] = static_cast<uint8_t>(row);
}

// Background goes first and highlight second, so a call with row equal to sel, as for an extended
// key without a meaning here, leaves the row lit. Waiting for the retrace keeps the colour change
// out of the visible part of a frame.
void MoveHighlight(Pc& pc, Display& display, const Config& config, int& sel, int row) {
  WaitRetrace(pc, display);
  SetBackground(pc, display, config, static_cast<uint8_t>(kRowPaletteBase + sel));
  sel = row;
  SetHighlight(pc, display, config, static_cast<uint8_t>(kRowPaletteBase + sel));
}

void DrawMenuPage(const MenuParts& p, const MenuLayout& layout) {
  const SharedParts& v = p.shared;
  Pc& pc = v.pc;
  Display& display = v.display;
  HideCursor(pc, display, v.cursor);
  MenuToolbar(pc, display, v.toolbar, v.images, p.nav.currentMenu, v.config.bookmarks, p.music.state);
  // From here on the drawing goes to the other page; the display start is moved to it last, so the
  // list is not seen being built.
  display.DrawPage = static_cast<uint16_t>(kPageLines - display.DrawPage);
  ClearScreenArea(pc, display);
  MenuToolbar(pc, display, v.toolbar, v.images, p.nav.currentMenu, v.config.bookmarks, p.music.state);
  DrawMenuList(pc, display, v.text, v.config, p.content, layout);
  ShowCursor(pc, display, v.cursor);
  SetDisplayStart(pc, display, 0, display.DrawPage);
}

}  // namespace

ViewerParts MenuParts::Viewer() const {
  return {.shared = shared, .content = content, .nav = nav, .musicState = music.state};
}

MenuWayBack MenuParts::WayBack() const {
  return {.page = shared.Page(), .nav = nav, .config = shared.config, .content = content, .musicState = music.state};
}

uint32_t MenuScreen(const MenuParts& p, uint8_t m) {
  const SharedParts& v = p.shared;
  Pc& pc = v.pc;
  Display& display = v.display;
  const Config& config = v.config;
  for (;;) {
    SetBackground(pc, display, config, 0);
    MenuLayout layout = LayoutMenu(p.content, m);
    DrawMenuPage(p, layout);
    // Encodes Escape with slot 0, before any code that needs a selected row.
    if (layout.rows == 0) return 27 * 2000;  // a menu without rows can only be left
    // The layout comes from m but the selection from currentMenu, so the two must name the same
    // menu; a rebuild sets m again for that reason.
    int sel = p.content.menuSelection[p.nav.currentMenu];
    if (sel < 1 || sel > layout.rows) sel = 1;
    SetHighlight(pc, display, config, static_cast<uint8_t>(kRowPaletteBase + sel));

    uint8_t key = kNoKey;
    do {
      key = NextKey(pc);
      if (LeftButton(pc)) {
        Area area = AreaAt(v.cursor, p.nav.currentMenu, layout);
        while (LeftButton(pc)) {
        }
        switch (area) {
          case Area::List: {
            int row = (v.cursor.CursorY - (layout.margin + 72)) / 16 + 1;
            // The list area reaches one line past the last bar. With 4 rows, CursorY 232 gives
            // (232 - 168) / 16 + 1 = 5, which is brought back to 4.
            row = std::clamp(row, 1, layout.rows);
            // A click on the lit row acts as Enter; on another row it just moves the highlight.
            if (row == sel) key = 13;
            else MoveHighlight(pc, display, config, sel, row);
            break;
          }
          case Area::Back: key = 27; break;
          case Area::Help:
            // The help screen goes back through ReturnToMenu, so the menu is already on screen and
            // no rebuild is asked for.
            HelpScreen(p.WayBack(), v.shutdown, layout, sel);
            key = kNoKey;
            break;
          case Area::Bookmarks:
            if (v.toolbar.toolbarState[7] != kEnabled) break;
            if (int n = BookmarkRecallScreen(p.WayBack(), layout, sel)) {
              RecallBookmark(p, n, sel, m);
              key = kRebuild;
            }
            break;
          case Area::Exit: ExitScreen(v.Exit());
          case Area::Settings:
            SettingsScreen(v.Settings());
            // The settings screen leaves its area blank, so the whole menu has to be drawn again.
            key = kRebuild;
            break;
          case Area::Jukebox:
            if (p.music.state != music::kNoCard) {
              JukeboxScreen(v.Page(), config, v.archive, p.music);
              key = kRebuild;
            }
            break;
          case Area::None: break;
        }
      } else if (RightButton(pc)) {
        if (p.nav.currentMenu > 1) key = 27;
        while (RightButton(pc)) {
        }
      }
      // A zero announces an extended key; its scan code is the next byte.
      if (key == 0) {
        uint8_t scan = NextKey(pc);
        key = kNoKey;
        if (int n = FunctionKeyNumber(scan, key::kScanAltF1)) {
          if (CanRecall(config, p.content, n)) {
            RecallBookmark(p, n, sel, m);
            key = kRebuild;
          }
        } else {
          int row = sel;
          if (scan == key::kScanUp) row = sel - 1;
          if (scan == key::kScanDown) row = sel + 1;
          if (scan == key::kScanHome || scan == key::kScanPgUp) row = 1;
          if (scan == key::kScanEnd || scan == key::kScanPgDn) row = layout.rows;
          // Wraps at both ends: up from row 1 gives 0 and goes to the last row, down from the last
          // row goes to row 1.
          if (row < 1) row = layout.rows;
          if (row > layout.rows) row = 1;
          MoveHighlight(pc, display, config, sel, row);
        }
      }
    } while (key != 13 && key != 27 && key != kRebuild);
    if (key == kRebuild) {
      m = p.nav.currentMenu;
      continue;
    }
    SetBackground(pc, display, config, static_cast<uint8_t>(kRowPaletteBase + sel));
    p.content.menuSelection[m] = static_cast<uint8_t>(sel);
    // The caller can split this by 2000, since a slot fits in a byte: Enter on slot 5 gives 26005,
    // Escape on it 54005.
    return key * 2000u + layout.slots[sel];
  }
}

}  // namespace zv
