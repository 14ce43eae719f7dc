/*
 * Draws a software mouse cursor into the display and keeps the pixels it covers, so that it can be
 * taken away again. Every drawing saves the background first, and every move or hide puts it back
 * at CursorX, CursorY, so position and saved pixels must always belong together. The movement
 * handler runs CursorMoved, which does nothing while CursorVisible is false; the other functions
 * use that flag to keep it off while they work. Drawing code should hide the cursor first, or a
 * later restore brings old pixels back.
 */
#include "gfx/cursor.h"

#include <cstring>

#include "gfx/mouse.h"
#include "pc/pc.h"

namespace zv {

namespace {

// The background must be read before the shape is drawn, or it would contain the cursor itself.
// GetImage takes inclusive corners, hence + 15 for 16 pixels.
void SaveAndDraw(Pc& pc, Display& display, Cursor& cursor, int16_t x, int16_t y, uint8_t* background) {
  GetImage(pc, display, x, y, static_cast<int16_t>(x + 15), static_cast<int16_t>(y + 15), background);
  PutImageMasked(pc, display, x, y, cursor.image.data());
}

}  // namespace

void CursorInit(Cursor& cursor) {
  cursor.CursorInstalled = false;
  cursor.CursorVisible = false;
  cursor.HotX = 0;
  cursor.HotY = 0;
  cursor.frozenDrawn = false;
  SetImageSize(cursor.image.data(), 16, 16);
  SetImageSize(cursor.background.data(), 16, 16);
}

void CursorMoved(Pc& pc, Display& display, Cursor& cursor, int16_t x, int16_t y) {
  if (!cursor.CursorVisible) return;
  // Driver coordinates are four to a pixel: 1283 becomes 320, and a move within the same four
  // units ends below without redrawing.
  int16_t nx = static_cast<int16_t>(static_cast<uint16_t>(x) >> 2);
  int16_t ny = static_cast<int16_t>(static_cast<uint16_t>(y) >> 2);
  if (nx == cursor.CursorX && ny == cursor.CursorY) return;
  // The old background goes back before the new one is saved: the two squares may overlap, and the
  // old cursor's pixels would otherwise be saved as background.
  PutImage(pc, display, cursor.CursorX, cursor.CursorY, cursor.background.data());
  SaveAndDraw(pc, display, cursor, nx, ny, cursor.background.data());
  cursor.CursorX = nx;
  cursor.CursorY = ny;
}

void InstallCursor(Pc& pc, Display& display, Cursor& cursor) {
  if (cursor.CursorInstalled) return;
  uint16_t oldMask = 0;
  pc.mouse.SwapHandler(
      1, [&pc, &display, &cursor](uint16_t, uint16_t, int16_t x, int16_t y) { CursorMoved(pc, display, cursor, x, y); },
      oldMask);
  pc.mouse.SetMickeyRatio(4, 4);
  cursor.CursorInstalled = true;
  cursor.CursorVisible = false;
}

void RemoveCursor(Pc& pc, Display& display, Cursor& cursor) {
  if (!cursor.CursorInstalled) return;
  uint16_t oldMask = 0;
  // The handler goes first, so that no movement can redraw the cursor during the restore.
  pc.mouse.SwapHandler(0, nullptr, oldMask);
  cursor.CursorInstalled = false;
  if (cursor.CursorVisible) PutImage(pc, display, cursor.CursorX, cursor.CursorY, cursor.background.data());
  cursor.CursorVisible = false;
}

void ShowCursor(Pc& pc, Display& display, Cursor& cursor) {
  if (!cursor.CursorInstalled || cursor.CursorVisible) return;
  // Moves made while hidden were ignored, so the stored position may be stale and is read afresh
  // from the mouse.
  cursor.CursorX = static_cast<int16_t>(MouseX(pc) >> 2);
  cursor.CursorY = static_cast<int16_t>(MouseY(pc) >> 2);
  SaveAndDraw(pc, display, cursor, cursor.CursorX, cursor.CursorY, cursor.background.data());
  // Set only after drawing: the handler must not see a half-drawn cursor.
  cursor.CursorVisible = true;
}

void HideCursor(Pc& pc, Display& display, Cursor& cursor) {
  if (!cursor.CursorInstalled || !cursor.CursorVisible) return;
  cursor.CursorVisible = false;  // first, so the handler keeps off while we restore
  PutImage(pc, display, cursor.CursorX, cursor.CursorY, cursor.background.data());
}

// Does nothing before InstallCursor. A visible cursor is hidden and shown again around the change,
// so the new shape is drawn on a clean background; `image` must supply all 260 bytes.
void SetCursorShape(Pc& pc, Display& display, Cursor& cursor, const uint8_t* image, uint8_t hotX, uint8_t hotY) {
  if (!cursor.CursorInstalled) return;
  bool wasVisible = cursor.CursorVisible;
  HideCursor(pc, display, cursor);
  std::memcpy(cursor.image.data(), image, cursor.image.size());
  // The walk trusts the header: keep it 16x16 whatever the shape's bytes say.
  SetImageSize(cursor.image.data(), 16, 16);
  cursor.HotX = hotX;
  cursor.HotY = hotY;
  if (wasVisible) ShowCursor(pc, display, cursor);
}

// Uses the position last drawn, not the mouse's present one, so a hidden cursor is tested where it
// was last shown. With CursorX 100 and HotX 8, the tested column is 108.
bool MouseIn(const Cursor& cursor, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  int hx = cursor.CursorX + cursor.HotX, hy = cursor.CursorY + cursor.HotY;
  return x1 <= hx && hx <= x2 && y1 <= hy && hy <= y2;
}

void BeginCursorFreeze(Pc& pc, Display& display, Cursor& cursor) {
  bool wasVisible = cursor.CursorVisible;
  HideCursor(pc, display, cursor);
  cursor.frozenX = cursor.CursorX;
  cursor.frozenY = cursor.CursorY;
  // Pin a copy only of a cursor that was on screen.
  cursor.frozenDrawn = wasVisible;
  // The pinned copy has its own background buffer, because the next ShowCursor overwrites the
  // normal one.
  if (wasVisible) SaveAndDraw(pc, display, cursor, cursor.frozenX, cursor.frozenY, cursor.frozenBackground.data());
  // Switches between the two pages: 0 becomes kPageLines, and kPageLines becomes 0.
  display.DrawPage = static_cast<uint16_t>(kPageLines - display.DrawPage);
}

void EndCursorFreeze(Pc& pc, Display& display, Cursor& cursor) {
  WaitRetrace(pc, display);
  SetDisplayStart(pc, display, 0, display.DrawPage);
  // Goes back to the page just hidden only to clean off the pinned copy; the second switch below
  // returns to the page now shown, where the cursor must be drawn.
  display.DrawPage = static_cast<uint16_t>(kPageLines - display.DrawPage);
  if (cursor.frozenDrawn) PutImage(pc, display, cursor.frozenX, cursor.frozenY, cursor.frozenBackground.data());
  cursor.frozenDrawn = false;
  display.DrawPage = static_cast<uint16_t>(kPageLines - display.DrawPage);
  // Shows an installed cursor even if it was hidden when the freeze began.
  ShowCursor(pc, display, cursor);
}

}  // namespace zv
