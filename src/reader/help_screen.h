// The help screen of the menu's toolbar: what each button does, shown until Escape, the back
// button or a right click; then the menu is rebuilt.
#pragma once
#include "gfx/display.h"

namespace zv {

class Pc;
struct Cursor;
struct MenuLayout;
struct MenuWayBack;

// The screen draws over the menu's frame and goes back through it; `shutdown` is the heap
// guard's way out.
void HelpScreen(const MenuWayBack& frame, const ShutdownHook& shutdown, const MenuLayout& layout, int sel);
// Polls until Escape, a left click on the back button or a right click above the bottom bar.
void WaitForBack(Pc& pc, const Cursor& cursor);
// The next pass of a side screen: a key (extended keys as their scan code + 256), or 254.
int SideScreenKey(Pc& pc);

}  // namespace zv
