/*
 * Translates a host key press into the ASCII and scan code pair of the PC's BIOS. BiosKeyForUsage
 * tries function keys, letters and digits by range, then searches the two tables, and leaves a few
 * single keys to a switch. SubstituteForUsage separately maps digit keys to function keys. Both
 * keep no state, so the caller supplies the modifiers and whether an Esc came just before.
 */
#include "host/common/bios_keys.h"

#include "pc/keyboard.h"

namespace zv {
namespace {

// XT scan codes of the letter keys a..z and of the digit row 1..9, 0.
constexpr uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
// Indexed like the digit row, so the last entry belongs to the 0 key.
constexpr char kDigitShifted[10] = {'!', '@', '#', '$', '%', '^', '&', '*', '(', ')'};

struct Punct {
  uint16_t code;
  char plain, shifted;
  uint8_t scan;
};
constexpr Punct kPunct[] = {
    {usage::kMinus, '-', '_', 12},        {usage::kEquals, '=', '+', 13},     {usage::kLeftBracket, '[', '{', 26},
    {usage::kRightBracket, ']', '}', 27}, {usage::kSemicolon, ';', ':', 39},  {usage::kApostrophe, '\'', '"', 40},
    {usage::kGrave, '`', '~', 41},        {usage::kBackslash, '\\', '|', 43}, {usage::kComma, ',', '<', 51},
    {usage::kPeriod, '.', '>', 52},       {usage::kSlash, '/', '?', 53},
};

struct Extended {
  uint16_t code;
  uint8_t scan;
};
constexpr Extended kExtended[] = {
    {usage::kHome, key::kScanHome},  {usage::kUp, key::kScanUp},         {usage::kPageUp, key::kScanPgUp},
    {usage::kLeft, key::kScanLeft},  {usage::kRight, key::kScanRight},   {usage::kEnd, key::kScanEnd},
    {usage::kDown, key::kScanDown},  {usage::kPageDown, key::kScanPgDn}, {usage::kInsert, key::kScanIns},
    {usage::kDelete, key::kScanDel},
};

}  // namespace

std::optional<BiosKey> BiosKeyForUsage(uint16_t sc, KeyModifiers mod) {
  if (sc >= usage::kF1 && sc <= usage::kF10) {
    uint8_t i = static_cast<uint8_t>(sc - usage::kF1);
    // Alt wins over Ctrl, and Ctrl over Shift. The codes in each group are consecutive, so Alt-F3
    // is kScanAltF1 + 2.
    uint8_t base = mod.alt     ? key::kScanAltF1
                   : mod.ctrl  ? key::kScanCtrlF1
                   : mod.shift ? key::kScanShiftF1
                               : key::kScanF1;
    return BiosKey{0, static_cast<uint8_t>(base + i)};
  }
  if (sc >= usage::kA && sc <= usage::kZ) {
    int i = sc - usage::kA;
    uint8_t scan = kLetterScan[i];
    if (mod.alt) return BiosKey{0, scan};
    // Ctrl with a letter gives its place in the alphabet: C has i = 2 and becomes ASCII 3 with
    // scan code 46.
    if (mod.ctrl) return BiosKey{static_cast<uint8_t>(i + 1), scan};
    // Shift and Caps Lock cancel each other out, so both together give a small letter.
    bool upper = mod.shift != mod.capsLock;
    return BiosKey{static_cast<uint8_t>((upper ? 'A' : 'a') + i), scan};
  }
  if (sc >= usage::k1 && sc <= usage::k0) {
    int i = sc - usage::k1;  // 1..9, then 0
    // The row's scan codes run from 2 for the 1 key to 11 for the 0 key. Ctrl is ignored here.
    uint8_t scan = static_cast<uint8_t>(2 + i);
    if (mod.alt) return BiosKey{0, static_cast<uint8_t>(120 + i)};  // Alt-1..Alt-0: 120-129
    char c = mod.shift ? kDigitShifted[i] : static_cast<char>(i == 9 ? '0' : '1' + i);
    return BiosKey{static_cast<uint8_t>(c), scan};
  }
  for (const Extended& e : kExtended) {
    // ASCII 0 marks an extended key. The modifiers do not change these codes.
    if (e.code == sc) return BiosKey{0, e.scan};
  }
  for (const Punct& p : kPunct) {
    if (p.code == sc) return BiosKey{static_cast<uint8_t>(mod.shift ? p.shifted : p.plain), p.scan};
  }
  switch (sc) {
    case usage::kEnter:
    case usage::kKeypadEnter: return BiosKey{mod.ctrl ? uint8_t{10} : key::kEnter, 28};
    case usage::kEscape: return BiosKey{key::kEsc, 1};
    case usage::kSpace: return BiosKey{key::kSpace, 57};
    case usage::kBackspace: return BiosKey{key::kBackspace, 14};
    case usage::kTab: return mod.shift ? BiosKey{0, 15} : BiosKey{key::kTab, 15};
    default: return std::nullopt;
  }
}

// Alt+digit also has a pair of its own in BiosKeyForUsage, so the caller's order of asking decides
// which one the program gets.
std::optional<BiosKey> SubstituteForUsage(uint16_t code, KeyModifiers mods, bool afterEsc) {
  if (code < usage::k1 || code > usage::k0 || mods.ctrl) return std::nullopt;
  if (!mods.alt && !afterEsc) return std::nullopt;
  // Shift selects the Ctrl group: Shift+3 after Esc gives Ctrl-F3, and the 0 key gives F10.
  uint8_t first = mods.shift ? key::kScanCtrlF1 : key::kScanAltF1;
  return BiosKey{0, static_cast<uint8_t>(first + (code - usage::k1))};
}

}  // namespace zv
