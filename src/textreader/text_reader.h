// The running text-mode reader: everything ZV17B keeps while it runs, owned by its entry.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "archive/archive.h"
#include "content/text_content.h"
#include "textreader/text_settings.h"

namespace zv {

class Pc;

struct TextReader {
  explicit TextReader(Pc& p) : pc(p) {}
  Pc& pc;
  Archive archive;
  TextSettings settings;
  Bookmarks bookmarks{};
  TextContentTable content;
  uint8_t adapterKind = 1;  // 1: text at B800h, 2: at B000h
  bool mousePresent = false;
  std::array<uint8_t, 4096> charsetBuffer{};
  uint8_t currentMenu = 1;
  bool quitFlag = false;
  uint32_t randomState = 1;
};

// Random number in 0..n-1 from the reader's own generator.
int Random(TextReader& r, int n);

// Cell (column, row) from 1 in the text memory that adapterKind names.
uint8_t* Cell(TextReader& r, int column, int row);
void PutCell(TextReader& r, int column, int row, uint8_t ch, uint8_t attribute);
// Text in the attributes of its characters.
void PutText(TextReader& r, int column, int row, std::string_view text);

// The mouse layer: reset, pointer and the cell under it.
void MouseReset(TextReader& r);
void ShowPointer(TextReader& r);
void HidePointer(TextReader& r);
struct MouseState {
  bool left = false, right = false;
  int column = 1, row = 1;
};
MouseState PollMouse(TextReader& r);
// Polls until both buttons are up.
void WaitButtonsReleased(TextReader& r);

// The video BIOS steps of the charset and the cursor.
bool LoadCharset(TextReader& r, int number);
void UploadCharset(TextReader& r);
void HideTextCursor(TextReader& r);
void ShowTextCursor(TextReader& r);
// Text mode 3 again after a picture, with the charset and the hidden cursor.
void RestoreTextMode(TextReader& r);

// The ends of the program on the archive's trouble. A missing archive or member leaves the
// screen as it is and says why on standard error ("zv17b: <cause>"), with exit code 1 rather
// than a silent 0, so a script or a shell sees the failure.
inline constexpr int kFatalExitCode = 1;
[[noreturn]] void EndWithoutScreen(TextReader& r, std::string_view cause);
[[noreturn]] void EndOnMissingMember(TextReader& r, std::string_view member);
// "Runtime error <n>." on the screen and exit code n: I/O errors, and 203 for a full heap.
[[noreturn]] void EndOnRuntimeError(TextReader& r, int error);

}  // namespace zv
