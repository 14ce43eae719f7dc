// RunMenu: the selection by keys and mouse, and the recall of bookmarks.
#include <string>

#include "pc/pc.h"
#include "rtl/keys.h"
#include "textreader/text_reader.h"
#include "textreader/text_screen.h"
#include "textreader/text_viewer.h"

namespace zv {

namespace {

// Opens the article of a bookmark slot and leaves the menu of its entry current.
bool RecallBookmark(const TextMenuParts& p, int slot, int& menu, int& sel) {
  const TextViewerParts& v = p.viewer;
  const Bookmark& b = v.bookmarks[slot];
  // Slots come from a file: an entry past the table names nothing.
  if (b.slot == 0 || b.slot > 100) return false;
  const TextContentEntry& e = v.entries[b.slot];
  if (e.menu == 0) return false;
  // Both are set: currentMenu tells the program which menu it is in, and menu is RunMenu's own
  // variable, taken by reference. Nothing has been changed before this point, so a refused slot
  // leaves the running menu as it was.
  p.currentMenu = e.menu;
  menu = e.menu;
  // Limits the stored line to 1..32767: 0 becomes 1 and 40000 becomes 32767.
  int line = b.line < 1 ? 1 : b.line > 0x7FFF ? 0x7FFF : b.line;
  if (e.kind == TextEntryKind::Article) OpenArticle(v, e.target.view(), b.slot, true, line);
  else if (e.kind == TextEntryKind::ArticleWithSuffix) OpenArticle(v, e.target.str() + "1", b.slot, true, line);
  else if (e.kind == TextEntryKind::ArticleNoExport) OpenArticle(v, e.target.view(), b.slot, false, line);
  int position = 0;
  // The selection is the entry's place among those of its menu. If slots 3, 5 and 9 belong to the
  // menu and the bookmark names slot 9, sel becomes 3.
  for (int k = 1; k <= b.slot; ++k)
    if (v.entries[k].menu == menu) ++position;
  sel = position != 0 ? position : p.menuSelection[menu];
  DrawTitleBar(v.screen, v.settings);
  DrawBackground(v.screen, v.settings);
  DrawMenu(v.screen, v.settings, v.entries, menu);
  return true;
}

}  // namespace

int32_t RunMenu(const TextMenuParts& p, int menu) {
  const TextViewerParts& v = p.viewer;
  const TextScreen& screen = v.screen;
  DrawMenu(screen, v.settings, v.entries, menu);
  MenuGeometry g = MenuGeometryOf(v.entries, menu);
  int sel = p.menuSelection[menu];
  // The remembered selection may not fit this menu, so anything outside 1..count falls back to the
  // first entry.
  if (sel < 1 || sel > g.count) sel = 1;
  // Captures g and sel by reference and toggles the row of the current sel. It must be called
  // before sel changes, to clear the old row, and again after. Entry 1 is at g.top + 3, which is
  // why the mouse test below starts there.
  auto mark = [&] { ToggleHighlight(screen, v.settings, g.left + 2, g.top + 2 + sel, g.right - 2); };
  mark();
  int key = kNoKey;
  while (key != 13 && key != 27) {
    key = NextKey(screen.pc);
    if (screen.mousePresent) {
      MouseState m = PollMouse(screen);
      if (m.left && m.column >= g.left + 2 && m.column <= g.right - 2 && m.row >= g.top + 3 &&
          m.row <= g.top + g.count + 2) {
        mark();
        sel = m.row - g.top - 2;
        mark();
        WaitButtonsReleased(screen);
        key = 13;
      } else if (m.right) {
        WaitButtonsReleased(screen);
        // A right click stands for Escape, except in menu 1, where it does nothing.
        if (p.currentMenu != 1) key = 27;
      }
    }
    if (key == 0) {
      int scan = screen.pc.keyboard.ReadKey();
      if (scan == key::kScanHome || scan == key::kScanUp || scan == key::kScanEnd || scan == key::kScanDown) {
        mark();
        if (scan == key::kScanHome) sel = 1;
        else if (scan == key::kScanUp) --sel;
        else if (scan == key::kScanEnd) sel = g.count;
        else ++sel;
        if (sel < 1) sel = g.count;
        if (sel > g.count) sel = 1;
        mark();
      } else if (int n = FunctionKeyNumber(scan, key::kScanAltF1)) {
        if (RecallBookmark(p, n, menu, sel)) {
          // The recalled menu was drawn afresh without a mark, so the geometry is taken again and
          // one call to mark is enough.
          g = MenuGeometryOf(v.entries, menu);
          if (sel < 1 || sel > g.count) sel = 1;
          mark();
        }
      }
      key = kNoKey;
    }
  }
  // After a recall, menu is the bookmark's menu, so the selection is remembered there and not
  // under the menu first opened.
  p.menuSelection[menu] = static_cast<uint8_t>(sel);
  // Key and entry share one number: Enter on entry 5 gives 13 * 2000 + 5 = 26005. Dividing by 2000
  // gives the key back, and the remainder is the entry.
  return key * 2000 + MenuEntry(v.entries, menu, sel);
}

}  // namespace zv
