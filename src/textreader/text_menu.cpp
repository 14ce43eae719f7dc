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
bool RecallBookmark(TextReader& r, int slot, int& menu, int& sel) {
  const Bookmark& b = r.bookmarks[slot];
  // Slots come from a file: an entry past the table names nothing.
  if (b.slot == 0 || b.slot > 100) return false;
  const TextContentEntry& e = r.content.entries[b.slot];
  if (e.menu == 0) return false;
  r.currentMenu = e.menu;
  menu = e.menu;
  int line = b.line < 1 ? 1 : b.line > 0x7FFF ? 0x7FFF : b.line;
  if (e.kind == TextEntryKind::Article) OpenArticle(r, e.target.view(), b.slot, true, line);
  else if (e.kind == TextEntryKind::ArticleWithSuffix) OpenArticle(r, e.target.str() + "1", b.slot, true, line);
  else if (e.kind == TextEntryKind::ArticleNoExport) OpenArticle(r, e.target.view(), b.slot, false, line);
  int position = 0;
  for (int k = 1; k <= b.slot; ++k)
    if (r.content.entries[k].menu == menu) ++position;
  sel = position != 0 ? position : r.content.menuSelection[menu];
  DrawTitleBar(r);
  DrawBackground(r);
  DrawMenu(r, menu);
  return true;
}

}  // namespace

int32_t RunMenu(TextReader& r, int menu) {
  DrawMenu(r, menu);
  MenuGeometry g = MenuGeometryOf(r, menu);
  int sel = r.content.menuSelection[menu];
  if (sel < 1 || sel > g.count) sel = 1;
  auto mark = [&] { ToggleHighlight(r, g.left + 2, g.top + 2 + sel, g.right - 2); };
  mark();
  int key = kNoKey;
  while (key != 13 && key != 27) {
    key = NextKey(r.pc);
    if (r.mousePresent) {
      MouseState m = PollMouse(r);
      if (m.left && m.column >= g.left + 2 && m.column <= g.right - 2 && m.row >= g.top + 3 &&
          m.row <= g.top + g.count + 2) {
        mark();
        sel = m.row - g.top - 2;
        mark();
        WaitButtonsReleased(r);
        key = 13;
      } else if (m.right) {
        WaitButtonsReleased(r);
        if (r.currentMenu != 1) key = 27;
      }
    }
    if (key == 0) {
      int scan = r.pc.keyboard.ReadKey();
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
        if (RecallBookmark(r, n, menu, sel)) {
          g = MenuGeometryOf(r, menu);
          if (sel < 1 || sel > g.count) sel = 1;
          mark();
        }
      }
      key = kNoKey;
    }
  }
  r.content.menuSelection[menu] = static_cast<uint8_t>(sel);
  return key * 2000 + MenuEntry(r, menu, sel);
}

}  // namespace zv
