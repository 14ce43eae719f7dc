#include "reader/help_screen.h"

#include "gfx/mouse.h"
#include "pc/pc.h"
#include "pc/zoz2.h"
#include "reader/memory_guard.h"
#include "reader/menu_frame.h"
#include "reader/zv17_state.h"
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
constexpr HelpButton kHelpButtons[] = {
    {168, 208, 164, 3},
    {168, 208, 204, 7},
    {91, 171, 244, 8},
    {168, 208, 284, 9},
};

void DrawHelp(Zv17& z) {
  Pc& pc = z.pc;
  ClearScreenArea(z.pc, z.display);
  ClearHeaderFields(z.pc, z.display);
  for (const HelpText& t : kHelpTexts) DrawText(pc, z.display, z.text, t.x, t.y, t.text, t.colour);
  uint16_t bytes = ImageSize(290, 332, 362, 398);
  uint8_t* copy = AllocGuarded(pc, z.shutdown, bytes);
  GetImage(pc, z.display, 290, 332, 362, 398, copy);
  PutImage(pc, z.display, 168, 87, copy);
  FreeGuarded(pc, copy, bytes);
  for (const HelpButton& b : kHelpButtons) {
    const ToolbarButton& button = kToolbarButtonsTable[b.button];
    if (uint8_t* on = z.images.buttons[button.enabledImage1]) PutImage(pc, z.display, b.xEnabled, b.y, on);
    if (uint8_t* off = z.images.buttons[button.disabledImage1]) PutImage(pc, z.display, b.xDisabled, b.y, off);
  }
  ToolbarOnly(z.pc, z.display, z.toolbar, z.images, 3);
}

}  // namespace

int SideScreenKey(Pc& pc) {
  uint8_t key = NextKey(pc);
  if (key == 0) return 256 + NextKey(pc);
  return key;
}

void WaitForBack(Pc& pc, const Cursor& cursor) {
  for (;;) {
    if (SideScreenKey(pc) == 27) return;
    if (LeftButton(pc)) {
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

void HelpScreen(Zv17& z, const MenuLayout& layout, int sel) {
  BeginCursorFreeze(z.pc, z.display, z.cursor);
  DrawHelp(z);
  EndCursorFreeze(z.pc, z.display, z.cursor);
  WaitForBack(z.pc, z.cursor);
  ReturnToMenu(z, layout, sel);
}

}  // namespace zv
