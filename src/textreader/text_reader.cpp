// Cells of text memory, the mouse layer, the charset and the cursor of ZV17B.
#include "textreader/text_reader.h"

#include <string>

#include "pc/pc.h"
#include "textreader/text_messages.h"

namespace zv {

// n must be above 0, as the result is a remainder. From state 1 the shifts give 270369, so n = 10
// returns 9.
int Random(TextReader& r, int n) {
  // xorshift32: any uniform generator seeded from the clock will do. Not Borland's (rtl/random.h),
  // whose numbers would change which title picture a given --seed shows.
  uint32_t x = r.randomState ? r.randomState : 0x9E3779B9u;
  // These steps turn 0 into 0 forever, which is why a zero state was replaced above.
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  r.randomState = x;
  return static_cast<int>(x % static_cast<uint32_t>(n));
}

// A row is 80 cells of two bytes, character then attribute: column 3, row 2 is at offset 160 + 4 =
// 164. Nothing is checked here, so callers must keep to 1-80 and 1-25.
uint8_t* Cell(TextReader& r, int column, int row) {
  uint8_t* base = r.pc.video.TextSegment(r.adapterKind == 2 ? 0xB000 : 0xB800);
  return base + (row - 1) * 160 + (column - 1) * 2;
}

void PutCell(TextReader& r, int column, int row, uint8_t ch, uint8_t attribute) {
  // Cells off the screen are dropped, so text that is too long is cut at the edge instead of
  // running into the next row.
  if (column < 1 || column > 80 || row < 1 || row > 25) return;
  uint8_t* c = Cell(r, column, row);
  c[0] = ch;
  c[1] = attribute;
}

void PutText(TextReader& r, int column, int row, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t ch = static_cast<uint8_t>(text[i]);
    PutCell(r, column + static_cast<int>(i), row, ch, r.settings.attributeTable[ch]);
  }
}

void MouseReset(TextReader& r) {
  uint16_t buttons = 0;
  r.mousePresent = r.pc.mouse.Reset(buttons) != 0;
}

void ShowPointer(TextReader& r) {
  if (r.mousePresent) r.pc.mouse.ShowPointer();
}

void HidePointer(TextReader& r) {
  if (r.mousePresent) r.pc.mouse.HidePointer();
}

// Without a mouse this gives both buttons up at cell (1, 1), so WaitButtonsReleased returns at
// once.
MouseState PollMouse(TextReader& r) {
  MouseState m;
  if (!r.mousePresent) return m;
  uint16_t buttons = 0;
  int16_t x = 0, y = 0;
  r.pc.mouse.GetStatus(buttons, x, y);
  m.left = buttons & 1;
  m.right = buttons & 2;
  // The driver counts 8 units to a cell: x = 639 gives column 80 and y = 199 gives row 25.
  m.column = x / 8 + 1;
  m.row = y / 8 + 1;
  return m;
}

void WaitButtonsReleased(TextReader& r) {
  while (true) {
    MouseState m = PollMouse(r);
    if (!m.left && !m.right) return;
  }
}

// False means a short member, whose glyphs are still usable. A missing member or a read error ends
// the program instead.
bool LoadCharset(TextReader& r, int number) {
  std::string name = "ZVCHARS" + std::to_string(number) + ".DAT";
  Dos::Handle file;
  if (OpenMember(r.pc, r.archive, file, name) == 0) EndOnMissingMember(r, name);
  uint32_t got = 0;
  // 256 glyphs of 16 bytes each, the layout UploadCharset passes to the BIOS.
  int error = r.pc.dos.Read(file, r.charsetBuffer.data(), 4096, got);
  r.pc.dos.Close(file);
  if (error != doserr::kOk) EndOnRuntimeError(r, error);
  // A short member leaves the rest of the glyphs blank rather than stale.
  for (uint32_t i = got; i < 4096; ++i) r.charsetBuffer[i] = 0;
  return got == 4096;
}

void UploadCharset(TextReader& r) {
  r.pc.video.BiosSetDisplayPage(0);
  // Setting the mode clears the screen and brings back the adapter's own font, so it must come
  // before the font is loaded.
  r.pc.video.BiosSetMode(3);
  r.pc.video.BiosLoadUserFont(r.charsetBuffer.data(), 16, 256, 0);
}

void HideTextCursor(TextReader& r) {
  uint8_t start, end, row, column;
  r.pc.video.BiosGetCursor(start, end, row, column);
  // Bit 5 of the start line switches the cursor off: 06h becomes 26h. ShowTextCursor masks it away
  // again.
  r.pc.video.BiosSetCursorShape(static_cast<uint8_t>(start | 0x20), end);
}

void ShowTextCursor(TextReader& r) {
  uint8_t start, end, row, column;
  r.pc.video.BiosGetCursor(start, end, row, column);
  r.pc.video.BiosSetCursorShape(static_cast<uint8_t>(start & 0x1F), end);
}

// The mode set makes the cursor visible again, and UploadCharset sets the mode once more, so
// hiding the cursor comes last. The screen is left empty for the caller to redraw.
void RestoreTextMode(TextReader& r) {
  r.pc.video.BiosSetMode(3);
  r.pc.console.ClrScr();
  if (r.settings.vgaMode == 1 && r.settings.charsetNumber > 0) UploadCharset(r);
  ShowPointer(r);
  HideTextCursor(r);
}

[[noreturn]] void EndWithoutScreen(TextReader& r, std::string_view cause) {
  SayOnStderr(r.pc, cause);
  r.pc.Halt(kFatalExitCode);
}

[[noreturn]] void EndOnMissingMember(TextReader& r, std::string_view member) {
  EndWithoutScreen(r, "member " + std::string(member) + " missing from ZV17.DAT");
}

[[noreturn]] void EndOnRuntimeError(TextReader& r, int error) {
  r.pc.console.WriteLn("Runtime error " + std::to_string(error) + ".");
  r.pc.Halt(error);
}

}  // namespace zv
