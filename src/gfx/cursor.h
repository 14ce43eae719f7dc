// The program's own mouse cursor: a 16x16 Image drawn by a movement handler that the mouse
// driver calls, with the background under it saved and restored.
#pragma once
#include <array>
#include <cstdint>

#include "gfx/display.h"

namespace zv {

class Pc;

inline constexpr int kCursorImageBytes = 16 * 16 + kImageHeaderBytes;  // 260

struct Cursor {
  int16_t CursorX = 0, CursorY = 0;  // top-left corner when last drawn
  uint8_t HotX = 0, HotY = 0;
  bool CursorInstalled = false;
  bool CursorVisible = false;  // the one interlock with the movement handler
  std::array<uint8_t, kCursorImageBytes> image{};
  std::array<uint8_t, kCursorImageBytes> background{};
  // The cursor freeze: where it was pinned and what lies under that copy.
  int16_t frozenX = 0, frozenY = 0;
  bool frozenDrawn = false;
  std::array<uint8_t, kCursorImageBytes> frozenBackground{};
};

void CursorInit(Cursor& cursor);
// Installs the movement handler, which keeps references to pc, display and cursor: they must
// stay where they are until RemoveCursor.
void InstallCursor(Pc& pc, Display& display, Cursor& cursor);
void RemoveCursor(Pc& pc, Display& display, Cursor& cursor);
void ShowCursor(Pc& pc, Display& display, Cursor& cursor);
void HideCursor(Pc& pc, Display& display, Cursor& cursor);
// `image` is a 260-byte 16x16 Image.
void SetCursorShape(Pc& pc, Display& display, Cursor& cursor, const uint8_t* image, uint8_t hotX, uint8_t hotY);
// Whether the hot spot lies in the rectangle, borders included.
bool MouseIn(const Cursor& cursor, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// The cursor freeze around a page flip. BeginCursorFreeze hides the cursor, pins a copy of it
// on the visible page and switches DrawPage to the hidden page; the caller draws the new
// screen there. EndCursorFreeze waits for the retrace, shows the new page, cleans the pinned
// copy off the page now hidden, and shows the cursor at the mouse's position.
void BeginCursorFreeze(Pc& pc, Display& display, Cursor& cursor);
void EndCursorFreeze(Pc& pc, Display& display, Cursor& cursor);

// The movement handler itself (what the driver calls), for tests: x, y in driver coordinates.
void CursorMoved(Pc& pc, Display& display, Cursor& cursor, int16_t x, int16_t y);

}  // namespace zv
