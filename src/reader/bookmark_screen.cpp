/*
 * Draws the ten bookmark squares with their explanation and polls keyboard and mouse until one is
 * picked or the user backs out. Both entry points draw through ShowBookmarkScreen and then loop on
 * BookmarkPass, which turns a click into the same scan code as the matching function key, so
 * FunctionKeyNumber handles both. Recalling only returns the number and leaves the opening of the
 * article to the caller, while setting stores the bookmark here.
 */
#include "reader/bookmark_screen.h"

#include <string>

#include "content/content_table.h"
#include "gfx/cursor.h"
#include "gfx/mouse.h"
#include "gfx/text.h"
#include "pc/pc.h"
#include "pc/zoz2.h"
#include "reader/config.h"
#include "reader/help_screen.h"
#include "reader/interface_images.h"
#include "reader/menu_frame.h"
#include "reader/toolbar.h"
#include "rtl/keys.h"

namespace zv {

using zv::operator""_z;

namespace {

// One line of the page in both wordings; position and colour are shared, so the two variants
// cannot drift apart in layout.
struct BookmarkText {
  int16_t x, y;
  std::string_view set, recall;
  uint8_t colour;
};
// Doubled spaces inside the body rows are padding: the row at y 136, for example, is exactly 80
// characters in both wordings. Keep the length when editing, or the right edge becomes ragged.
constexpr BookmarkText kBookmarkTexts[] = {
    {8, 48, u8"Zentravolia"_z, u8"Zentravolia"_z, 254},
    {328, 48, u8"Könyvjelzők beállítása"_z, u8"Könyvjelzők előhozása"_z, 254},
    {196, 88, u8"Mire is jók ezek a könyvjelzők?"_z, u8"Mire is jók ezek a könyvjelzők?"_z, 255},
    {24, 120, u8"Természetesen arra, hogy egy cikket, s azon belül egy pozíciót megjelöljenek."_z,
     u8"Természetesen arra, hogy egy cikket, s azon belül egy pozíciót megjelöljenek."_z, 255},
    {0, 136, u8"Néhány cikk elég  hosszúra sikeredik, s nehéz  őket egyhuzamban végigolvasni. De"_z,
     u8"(Mondjuk ezt  már valószínűleg  tudtad,  mert  egyszer már sikerült...)  Ebben a"_z, 255},
    {0, 152, u8"egyszerűen  beállítod  valamelyik  könyvjelzőt  oda,  s  legközelebb  ugyanonnan"_z,
     u8"menüben előhalászhatod  a már eltárolt cikket  és a pozíciót.  Ehhez viszont nem"_z, 255},
    {0, 168, u8"folytathatod,  ahol  abbahagytad.  Összesen  tíz  ilyen  lehetőséged  van.  Csak"_z,
     u8"kell feltétlenül  ide bejönnöd,  a  főmenüből is  könnyedén  elővarázsolhatod az"_z, 255},
    {0, 184, u8"kattints a kiválasztott négyzetre és  már meg is van! Ezt egyszerűbben a Ctrl-FX"_z,
     u8"Alt-FX billentyűkombinációval,  ahol X a kiválasztott  könyvjelző száma (1-10-ig"_z, 255},
    {0, 200, u8"billentyűkombinációval teheted meg,  ahol X a kedvenc hely száma (pl. Ctrl-F10 a"_z,
     u8"terjedhet), például Alt-F7 a 7. helyre eltárolt cikket (és pozíciót!) varázsolja"_z, 255},
    {0, 216, u8"10. helyet használja ilyen célra),  s ehhez még ebbe a menübe sem kell bejönnöd!"_z,
     u8"a képernyőre. Itt könnyen eldöntheted, hogy valamelyik hely használt-e vagy sem:"_z, 255},
    {0, 232, u8"A már megjegyzett helyet a főmenüből tudod  előcsalni, az Alt-FX gombok együttes"_z,
     u8"az áthúzott keret jelképezi a már elhelyezett könyvjelzőt, míg a többi egyelőre"_z, 255},
    {0, 248, u8"lenyomásával, vagy az ottani könyvjelzős menüpontot választva."_z, u8"üres pozíciót jelöl."_z, 255},
};

enum class Variant { Set, Recall };

// Left edge of square n's image: 128 for n = 1, 488 for n = 10. Drawing the page and marking a
// fresh pick both use it, so the new mark lands exactly on the old one.
int16_t MarkX(int n) { return static_cast<int16_t>(40 * n + 88); }
constexpr int16_t kMarkY = 288;

void DrawBookmarkScreen(const SidePage& page, const Bookmarks& bookmarks, Variant variant) {
  Pc& pc = page.pc;
  Display& display = page.display;
  ClearScreenArea(pc, display);
  ClearHeaderFields(pc, display);
  for (const BookmarkText& t : kBookmarkTexts)
    DrawText(pc, display, page.text, t.x, t.y, variant == Variant::Set ? t.set : t.recall, t.colour);
  for (int n = 1; n <= kBookmarks; ++n) {
    // The formula would put "10" at x 497; it starts at 493 instead, since two digits are wider.
    // Its colour 92 continues the run 83 to 91 of the single digits.
    if (n < 10)
      DrawText(pc, display, page.text, static_cast<int16_t>(40 * n + 97), 272, std::to_string(n),
               static_cast<uint8_t>(82 + n));
    else DrawText(pc, display, page.text, 493, 272, "10", 92);
    PutImage(pc, display, MarkX(n), kMarkY,
             BookmarkSet(bookmarks[n]) ? page.images.radioOn.data() : page.images.radioOff.data());
  }
  ToolbarOnly(pc, display, page.toolbar, page.images, 3);
}

// One pass: 27 for Escape, the bookmark code (base + n, as the scan code of function key n
// in the row after `base`) for a pick, 254 otherwise.
int BookmarkPass(Pc& pc, const Cursor& cursor, int base) {
  int key = SideScreenKey(pc);
  // Plain keys other than Escape are dropped. Extended keys come as 256 plus scan code and lose
  // the 256 below, which gives them the same form as `base + n`.
  if (key != 27 && key < 256) key = kNoKey;
  if (key >= 256) key -= 256;
  if (LeftButton(pc)) {
    int picked = 0;
    // The position is tested while the button is down, before the wait for its release, so moving
    // away afterwards does not change the pick.
    if (MouseIn(cursor, 199, 349, 231, 381)) picked = 27;
    // The clickable part begins 9 pixels right of the image's left edge: for n = 1 it spans x 137
    // to 163 and y 288 to 314.
    for (int n = 1; n <= kBookmarks; ++n)
      if (MouseIn(cursor, static_cast<int16_t>(40 * n + 97), kMarkY, static_cast<int16_t>(40 * n + 123), 314))
        picked = base + n;
    // Waiting for the release makes one press count once; otherwise the next pass, or the next
    // screen, would see the button still held.
    while (LeftButton(pc)) {
    }
    // A hit replaces any key read in this pass; a click elsewhere leaves that key in force.
    if (picked) key = picked;
  } else if (RightButton(pc)) {
    // A right click counts as Escape only above the toolbar area, and is otherwise swallowed.
    bool above = MouseIn(cursor, 0, 0, 639, 328);
    while (RightButton(pc)) {
    }
    if (above) key = 27;
  }
  return key;
}

void ShowBookmarkScreen(const SidePage& page, const Bookmarks& bookmarks, Variant variant) {
  BeginCursorFreeze(page.pc, page.display, page.cursor);
  DrawBookmarkScreen(page, bookmarks, variant);
  EndCursorFreeze(page.pc, page.display, page.cursor);
}

}  // namespace

// BookmarkRecallable is asked first, so a bookmark it refuses never indexes `content.slots`.
bool CanRecall(const Config& config, const ContentTable& content, int n) {
  const Bookmark& b = config.bookmarks[n];
  return BookmarkRecallable(b) && content.slots[b.slot].menu != 0;
}

int BookmarkRecallScreen(const MenuWayBack& frame, const MenuLayout& layout, int sel) {
  const SidePage& page = frame.page;
  ShowBookmarkScreen(page, frame.config.bookmarks, Variant::Recall);
  for (;;) {
    // The base is one below Alt-F1 because bookmarks count from 1: square 1 yields kScanAltF1
    // itself.
    int code = BookmarkPass(page.pc, page.cursor, key::kScanAltF1 - 1);
    if (code == 27) break;
    // Picking a bookmark that cannot be recalled does nothing, and the screen goes on waiting.
    if (int n = FunctionKeyNumber(code, key::kScanAltF1); n != 0 && CanRecall(frame.config, frame.content, n)) {
      // The menu rebuilt after the recall clears only the list area: without this the
      // screen's headings would come back over the menu at the next page flip.
      HideCursor(page.pc, page.display, page.cursor);
      ClearHeaderFields(page.pc, page.display);
      ShowCursor(page.pc, page.display, page.cursor);
      return n;
    }
  }
  ReturnToMenu(frame, layout, sel);
  return 0;
}

// Neither exit redraws the article: the bookmark screen is still displayed when this returns.
void BookmarkSetScreen(const SidePage& page, Bookmarks& bookmarks, uint8_t slot, int16_t topLine) {
  ShowBookmarkScreen(page, bookmarks, Variant::Set);
  for (;;) {
    int code = BookmarkPass(page.pc, page.cursor, key::kScanCtrlF1 - 1);
    if (code == 27) return;
    if (int n = FunctionKeyNumber(code, key::kScanCtrlF1)) {
      SetBookmark(bookmarks, n, slot, topLine);
      // The cursor is taken off while the image is drawn, as it may be resting on the very square
      // just clicked.
      HideCursor(page.pc, page.display, page.cursor);
      PutImage(page.pc, page.display, MarkX(n), kMarkY, page.images.radioOn.data());
      ShowCursor(page.pc, page.display, page.cursor);
      // Ten retraces keep the new mark visible for a moment before the screen is left, about a
      // seventh of a second at 70 Hz.
      for (int i = 0; i < 10; ++i) WaitRetrace(page.pc, page.display);
      return;
    }
  }
}

}  // namespace zv
