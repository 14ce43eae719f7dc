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

using CharsetBuffer = std::array<uint8_t, 4096>;  // 256 glyphs of 16 scan lines

// The running reader's state: one instance, owned by the program entry. The entry, its start,
// main loop and exit take it whole; every screen they open gets the parts below.
struct TextReader {
  explicit TextReader(Pc& p) : pc(p) {}
  Pc& pc;
  Archive archive;
  TextSettings settings;
  Bookmarks bookmarks{};
  TextContentTable content;
  uint8_t adapterKind = 1;  // 1: text at B800h, 2: at B000h
  bool mousePresent = false;
  CharsetBuffer charsetBuffer{};
  uint8_t currentMenu = 1;
  bool quitFlag = false;
  uint32_t randomState = 1;
};

// The text screen and the mouse over it: the text memory that adapterKind names, the pointer.
// Both are decided at start; a step changes only the cells and the pointer.
struct TextScreen {
  Pc& pc;
  const uint8_t& adapterKind;
  const bool& mousePresent;
};

// What the article viewer touches, with the pictures it shows: it reads the screen, the
// settings, the captions, the archive and the charset uploaded again after a picture; it
// changes the bookmarks.
struct TextViewerParts {
  TextScreen screen;
  const TextSettings& settings;
  const TextContentEntries& entries;
  const Archive& archive;
  const CharsetBuffer& charsetBuffer;
  Bookmarks& bookmarks;
};

// What the menu screen touches: what the viewer does (a bookmark recalled opens its article),
// and what it changes itself: the row picked in each menu and, on a recall, currentMenu.
struct TextMenuParts {
  TextViewerParts viewer;
  std::array<uint8_t, 101>& menuSelection;
  uint8_t& currentMenu;
};

TextScreen TextScreenOf(TextReader& r);
TextViewerParts TextViewerPartsOf(TextReader& r);
TextMenuParts TextMenuPartsOf(TextReader& r);

// Random number in 0..n-1 from the reader's own generator.
int Random(uint32_t& randomState, int n);

// Cell (column, row) from 1 in the text memory that adapterKind names.
uint8_t* Cell(const TextScreen& screen, int column, int row);
void PutCell(const TextScreen& screen, int column, int row, uint8_t ch, uint8_t attribute);
// Text in the attributes of its characters.
void PutText(const TextScreen& screen, const TextSettings& settings, int column, int row, std::string_view text);

// The mouse layer: reset, pointer and the cell under it.
void MouseReset(Pc& pc, bool& mousePresent);
void ShowPointer(const TextScreen& screen);
void HidePointer(const TextScreen& screen);
// Hides the pointer for the life of a drawing step.
struct PointerHidden {
  explicit PointerHidden(const TextScreen& s) : screen(s) { HidePointer(screen); }
  ~PointerHidden() { ShowPointer(screen); }
  PointerHidden(const PointerHidden&) = delete;
  PointerHidden& operator=(const PointerHidden&) = delete;
  TextScreen screen;
};
struct MouseState {
  bool left = false, right = false;
  int column = 1, row = 1;
};
MouseState PollMouse(const TextScreen& screen);
// Polls until both buttons are up.
void WaitButtonsReleased(const TextScreen& screen);

// The video BIOS steps of the charset and the cursor.
bool LoadCharset(Pc& pc, const Archive& archive, CharsetBuffer& charsetBuffer, int number);
void UploadCharset(Pc& pc, const CharsetBuffer& charsetBuffer);
void HideTextCursor(Pc& pc);
void ShowTextCursor(Pc& pc);
// Text mode 3 again after a picture, with the charset and the hidden cursor.
void RestoreTextMode(const TextViewerParts& parts);

// The ends of the program on the archive's trouble. A missing archive or member leaves the
// screen as it is and says why on standard error ("zv17b: <cause>"), with exit code 1 rather
// than a silent 0, so a script or a shell sees the failure.
inline constexpr int kFatalExitCode = 1;
[[noreturn]] void EndWithoutScreen(Pc& pc, std::string_view cause);
[[noreturn]] void EndOnMissingMember(Pc& pc, std::string_view member);
// "Runtime error <n>." on the screen and exit code n: I/O errors, and 203 for a full heap.
[[noreturn]] void EndOnRuntimeError(Pc& pc, int error);

}  // namespace zv
