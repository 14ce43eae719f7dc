// Keys in the PC's terms: the (ASCII, scan code) pair the BIOS stores for a physical key and its
// modifiers. Keys are named by their USB HID usage, which both SDL's scancodes and the browser's
// KeyboardEvent.code follow, so the window and the web page share one table.
#pragma once
#include <cstdint>
#include <optional>

namespace zv {

struct BiosKey {
  uint8_t ascii;
  uint8_t scan;
};

struct KeyModifiers {
  bool shift = false, ctrl = false, alt = false, capsLock = false;
};

// USB HID usages (keyboard page) of the keys the table knows.
namespace usage {
inline constexpr uint16_t kA = 4, kZ = 29, k1 = 30, k0 = 39, kEnter = 40, kEscape = 41, kBackspace = 42, kTab = 43,
                          kSpace = 44, kMinus = 45, kEquals = 46, kLeftBracket = 47, kRightBracket = 48,
                          kBackslash = 49, kSemicolon = 51, kApostrophe = 52, kGrave = 53, kComma = 54, kPeriod = 55,
                          kSlash = 56, kF1 = 58, kF10 = 67, kF11 = 68, kF12 = 69, kInsert = 73, kHome = 74,
                          kPageUp = 75, kDelete = 76, kEnd = 77, kPageDown = 78, kRight = 79, kLeft = 80, kDown = 81,
                          kUp = 82, kKeypadEnter = 88;
}  // namespace usage

// The BIOS pair for the key with HID usage `code` pressed with `mods`, or nothing for keys the
// PC has no code for (and for the hosts' own keys F11 and F12).
std::optional<BiosKey> BiosKeyForUsage(uint16_t code, KeyModifiers mods);

// The hosts' ways to Ctrl-F1..F10 and Alt-F1..F10 where the desktop or the browser keeps the real
// ones (Alt-F4 closes windows, Ctrl-F4 tabs...): Alt+1..0 stands for Alt-F1..F10 and
// Alt+Shift+1..0 for Ctrl-F1..F10 (the PC's Alt+digit codes mean nothing to the programs), and,
// as in the terminal, a digit or shifted digit typed right after Esc (`afterEsc`) does too. The
// function key for the digit-row key `code` with `mods`, or nothing.
std::optional<BiosKey> SubstituteForUsage(uint16_t code, KeyModifiers mods, bool afterEsc);
// How long after an Esc a digit still makes the function key.
inline constexpr int64_t kEscDigitNs = 400'000'000;

// Esc then a digit: the Esc goes to the program at once as itself (a plain Esc costs no wait),
// and a key right after a lone Esc may stand for a function key. Fed every key the host passes
// on (modifier keys alone are not keys).
class EscPrefix {
 public:
  // The key with HID usage `code` pressed at `ns`: true when it comes right after a lone Esc.
  bool Follows(uint16_t code, bool repeat, int64_t ns) {
    bool after = lastEsc_ >= 0 && ns - lastEsc_ <= kEscDigitNs;
    lastEsc_ = code == usage::kEscape && !repeat ? ns : -1;
    return after;
  }

 private:
  int64_t lastEsc_ = -1;
};

}  // namespace zv
