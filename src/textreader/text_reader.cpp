// Cells of text memory, the mouse layer, the charset and the cursor of ZV17B.
#include "textreader/text_reader.h"

#include <string>

#include "pc/pc.h"
#include "textreader/text_messages.h"

namespace zv {

TextScreen TextScreenOf(TextReader& r) {
  return {.pc = r.pc, .adapterKind = r.adapterKind, .mousePresent = r.mousePresent};
}

TextViewerParts TextViewerPartsOf(TextReader& r) {
  return {.screen = TextScreenOf(r),
          .settings = r.settings,
          .entries = r.content.entries,
          .archive = r.archive,
          .charsetBuffer = r.charsetBuffer,
          .bookmarks = r.bookmarks};
}

TextMenuParts TextMenuPartsOf(TextReader& r) {
  return {.viewer = TextViewerPartsOf(r), .menuSelection = r.content.menuSelection, .currentMenu = r.currentMenu};
}

// A state of 0 is replaced first, since shifts and xors would keep it 0 for good. The result is
// 0..n-1 and n must be positive. From state 1 the steps give 8193, 8193 and 270369, so n = 10
// returns 9.
int Random(uint32_t& randomState, int n) {
  // xorshift32: any uniform generator seeded from the clock will do. Not Borland's (rtl/random.h),
  // whose numbers would change which title picture a given --seed shows.
  uint32_t x = randomState ? randomState : 0x9E3779B9u;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  randomState = x;
  return static_cast<int>(x % static_cast<uint32_t>(n));
}

// Columns and rows count from 1. A row is 80 cells of two bytes, character then attribute, so
// column 16, row 7 lies at 6 * 160 + 30 = 990. Callers must stay within 80 by 25, as PutCell
// checks for itself. Segment B000h is monochrome text memory, B800h colour.
uint8_t* Cell(const TextScreen& screen, int column, int row) {
  uint8_t* base = screen.pc.video.TextSegment(screen.adapterKind == 2 ? 0xB000 : 0xB800);
  return base + (row - 1) * 160 + (column - 1) * 2;
}

void PutCell(const TextScreen& screen, int column, int row, uint8_t ch, uint8_t attribute) {
  // Cells off the screen are dropped, so text from PutText that is too long is cut at column 80
  // and does not run on into the next row.
  if (column < 1 || column > 80 || row < 1 || row > 25) return;
  uint8_t* c = Cell(screen, column, row);
  c[0] = ch;
  c[1] = attribute;
}

void PutText(const TextScreen& screen, const TextSettings& settings, int column, int row, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t ch = static_cast<uint8_t>(text[i]);
    PutCell(screen, column + static_cast<int>(i), row, ch, settings.attributeTable[ch]);
  }
}

void MouseReset(Pc& pc, bool& mousePresent) {
  uint16_t buttons = 0;
  mousePresent = pc.mouse.Reset(buttons) != 0;
}

void ShowPointer(const TextScreen& screen) {
  if (screen.mousePresent) screen.pc.mouse.ShowPointer();
}

void HidePointer(const TextScreen& screen) {
  if (screen.mousePresent) screen.pc.mouse.HidePointer();
}

MouseState PollMouse(const TextScreen& screen) {
  MouseState m;
  if (!screen.mousePresent) return m;
  uint16_t buttons = 0;
  int16_t x = 0, y = 0;
  screen.pc.mouse.GetStatus(buttons, x, y);
  m.left = buttons & 1;
  m.right = buttons & 2;
  // The mouse reports 8 units to a character cell: x = 120 gives column 16. The result counts from
  // 1, as Cell does.
  m.column = x / 8 + 1;
  m.row = y / 8 + 1;
  return m;
}

void WaitButtonsReleased(const TextScreen& screen) {
  while (true) {
    MouseState m = PollMouse(screen);
    if (!m.left && !m.right) return;
  }
}

bool LoadCharset(Pc& pc, const Archive& archive, CharsetBuffer& charsetBuffer, int number) {
  std::string name = "ZVCHARS" + std::to_string(number) + ".DAT";
  Dos::Handle file;
  if (OpenMember(pc, archive, file, name) == 0) EndOnMissingMember(pc, name);
  uint32_t got = 0;
  // 4096 bytes are 256 glyphs of 16 bytes each, the shape UploadCharset hands to the BIOS.
  int error = pc.dos.Read(file, charsetBuffer.data(), 4096, got);
  // Closed before the error is looked at, because EndOnRuntimeError does not return.
  pc.dos.Close(file);
  if (error != doserr::kOk) EndOnRuntimeError(pc, error);
  // A short member leaves the rest of the glyphs blank rather than stale.
  for (uint32_t i = got; i < 4096; ++i) charsetBuffer[i] = 0;
  return got == 4096;
}

// The font must follow the mode set, since setting a text mode loads the BIOS's own font again.
// This also clears the screen, so callers have to draw afterwards.
void UploadCharset(Pc& pc, const CharsetBuffer& charsetBuffer) {
  pc.video.BiosSetDisplayPage(0);
  pc.video.BiosSetMode(3);
  pc.video.BiosLoadUserFont(charsetBuffer.data(), 16, 256, 0);
}

void HideTextCursor(Pc& pc) {
  uint8_t start, end, row, column;
  pc.video.BiosGetCursor(start, end, row, column);
  // Bit 5 of the start line switches the cursor off and leaves its shape alone: 13 becomes 45, and
  // ShowTextCursor masks it back to 13.
  pc.video.BiosSetCursorShape(static_cast<uint8_t>(start | 0x20), end);
}

void ShowTextCursor(Pc& pc) {
  uint8_t start, end, row, column;
  pc.video.BiosGetCursor(start, end, row, column);
  pc.video.BiosSetCursorShape(static_cast<uint8_t>(start & 0x1F), end);
}

// The order matters: each mode set brings back the standard font and the cursor, and UploadCharset
// sets the mode once more. The cursor is therefore hidden last.
void RestoreTextMode(const TextViewerParts& parts) {
  Pc& pc = parts.screen.pc;
  pc.video.BiosSetMode(3);
  pc.console.ClrScr();
  if (parts.settings.vgaMode == 1 && parts.settings.charsetNumber > 0) UploadCharset(pc, parts.charsetBuffer);
  ShowPointer(parts.screen);
  HideTextCursor(pc);
}

[[noreturn]] void EndWithoutScreen(Pc& pc, std::string_view cause) {
  SayOnStderr(pc, cause);
  pc.Halt(kFatalExitCode);
}

[[noreturn]] void EndOnMissingMember(Pc& pc, std::string_view member) {
  EndWithoutScreen(pc, "member " + std::string(member) + " missing from ZV17.DAT");
}

// The error number serves as both the message and the exit code. Unlike EndWithoutScreen, this
// writes to the console and not to standard error.
[[noreturn]] void EndOnRuntimeError(Pc& pc, int error) {
  pc.console.WriteLn("Runtime error " + std::to_string(error) + ".");
  pc.Halt(error);
}

}  // namespace zv
