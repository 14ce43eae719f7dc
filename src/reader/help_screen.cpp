/*
 * Shows the help page, waits until the user goes back, and then has the menu redrawn.
 * SideScreenKey is also the key reader of the bookmark screens, so a change to its codes affects
 * them too.
 */
#include "reader/help_screen.h"

#include "gfx/cursor.h"
#include "gfx/mouse.h"
#include "gfx/text.h"
#include "pc/pc.h"
#include "pc/zoz2.h"
#include "reader/interface_images.h"
#include "reader/memory_guard.h"
#include "reader/menu_frame.h"
#include "reader/toolbar.h"
#include "rtl/keys.h"

namespace zv {

using zv::operator""_z;

namespace {

struct HelpText {
  int16_t x, y;
  std::string_view text;
  uint8_t colour;
};
constexpr HelpText kHelpTexts[] = {
    {8, 48, u8"Zentravolia"_z, 254},
    {328, 48, u8"Segítség!, avagy mi mit csinál?"_z, 254},
    {264, 116, u8"Beállítgatgatások"_z, 255},
    {264, 164, u8"Visszalépés, egy menüvel \"följebb\""_z, 255},
    {264, 180, u8"ugrik, de csak ott, ahol lehet"_z, 255},
    {264, 213, u8"Könyvjelző föllapozása"_z, 255},
    {264, 253, u8"Vurlitzer"_z, 255},
    {264, 293, u8"Bumm..."_z, 255},
};

// Enabled and disabled image of a button, side by side.
struct HelpButton {
  int16_t xEnabled, xDisabled, y;
  int button;
};
// Rows line up with kHelpTexts: the last three captions sit 9 pixels below their button's top, as
// 213 to 204. Button 8 has its two images 80 pixels apart instead of 40.
constexpr HelpButton kHelpButtons[] = {
    {168, 208, 164, 3},
    {168, 208, 204, 7},
    {91, 171, 244, 8},
    {168, 208, 284, 9},
};

void DrawHelp(const SidePage& frame, const ShutdownHook& shutdown) {
  Pc& pc = frame.pc;
  Display& display = frame.display;
  ClearScreenArea(pc, display);
  ClearHeaderFields(pc, display);
  for (const HelpText& t : kHelpTexts) DrawText(pc, display, frame.text, t.x, t.y, t.text, t.colour);
  // The picture beside the first caption is copied from what the screen shows at this moment, so
  // this must stay ahead of ToolbarOnly. The block is freed with the same size it was allocated
  // with.
  uint16_t bytes = ImageSize(290, 332, 362, 398);
  uint8_t* copy = AllocGuarded(pc, shutdown, bytes);
  GetImage(pc, display, 290, 332, 362, 398, copy);
  PutImage(pc, display, 168, 87, copy);
  FreeGuarded(pc, copy, bytes);
  for (const HelpButton& b : kHelpButtons) {
    const ToolbarButton& button = kToolbarButtonsTable[b.button];
    // A null image is passed over, leaving its place blank.
    if (uint8_t* on = frame.images.buttons[button.enabledImage1]) PutImage(pc, display, b.xEnabled, b.y, on);
    if (uint8_t* off = frame.images.buttons[button.disabledImage1]) PutImage(pc, display, b.xDisabled, b.y, off);
  }
  ToolbarOnly(pc, display, frame.toolbar, frame.images, 3);
}

}  // namespace

int SideScreenKey(Pc& pc) {
  uint8_t key = NextKey(pc);
  // A zero announces an extended key, whose scan code must be fetched at once or it would pass for
  // a key of its own. Adding 256 keeps the two kinds apart.
  if (key == 0) return 256 + NextKey(pc);
  return key;
}

void WaitForBack(Pc& pc, const Cursor& cursor) {
  for (;;) {
    if (SideScreenKey(pc) == 27) return;
    if (LeftButton(pc)) {
      // As on the bookmark screens, the place of the press decides, and the release is awaited so
      // that the menu does not see the same click.
      bool back = MouseIn(cursor, 199, 349, 231, 381);
      while (LeftButton(pc)) {
      }
      if (back) return;
    } else if (RightButton(pc)) {
      bool above = MouseIn(cursor, 0, 0, 639, 328);
      while (RightButton(pc)) {
      }
      if (above) return;
    }
  }
}

void HelpScreen(const MenuWayBack& frame, const ShutdownHook& shutdown, const MenuLayout& layout, int sel) {
  const SidePage& page = frame.page;
  BeginCursorFreeze(page.pc, page.display, page.cursor);
  DrawHelp(page, shutdown);
  EndCursorFreeze(page.pc, page.display, page.cursor);
  WaitForBack(page.pc, page.cursor);
  ReturnToMenu(frame, layout, sel);
}

}  // namespace zv
