#include "host/sdl/sdl_keys.h"

#include "pc/keyboard.h"

namespace zv {
namespace {

// XT scan codes of the letter keys a..z and of the digit row 1..9, 0.
constexpr uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
constexpr char kDigitShifted[10] = {'!', '@', '#', '$', '%', '^', '&', '*', '(', ')'};

struct Punct {
  SDL_Scancode code;
  char plain, shifted;
  uint8_t scan;
};
constexpr Punct kPunct[] = {
    {SDL_SCANCODE_MINUS, '-', '_', 12},        {SDL_SCANCODE_EQUALS, '=', '+', 13},
    {SDL_SCANCODE_LEFTBRACKET, '[', '{', 26},  {SDL_SCANCODE_RIGHTBRACKET, ']', '}', 27},
    {SDL_SCANCODE_SEMICOLON, ';', ':', 39},    {SDL_SCANCODE_APOSTROPHE, '\'', '"', 40},
    {SDL_SCANCODE_GRAVE, '`', '~', 41},        {SDL_SCANCODE_BACKSLASH, '\\', '|', 43},
    {SDL_SCANCODE_COMMA, ',', '<', 51},        {SDL_SCANCODE_PERIOD, '.', '>', 52},
    {SDL_SCANCODE_SLASH, '/', '?', 53},
};

struct Extended {
  SDL_Scancode code;
  uint8_t scan;
};
constexpr Extended kExtended[] = {
    {SDL_SCANCODE_HOME, key::kScanHome},   {SDL_SCANCODE_UP, key::kScanUp},
    {SDL_SCANCODE_PAGEUP, key::kScanPgUp}, {SDL_SCANCODE_LEFT, key::kScanLeft},
    {SDL_SCANCODE_RIGHT, key::kScanRight}, {SDL_SCANCODE_END, key::kScanEnd},
    {SDL_SCANCODE_DOWN, key::kScanDown},   {SDL_SCANCODE_PAGEDOWN, key::kScanPgDn},
    {SDL_SCANCODE_INSERT, key::kScanIns},  {SDL_SCANCODE_DELETE, key::kScanDel},
};

}  // namespace

std::optional<BiosKey> BiosKeyFor(SDL_Scancode sc, uint16_t mod) {
  const bool shift = mod & KMOD_SHIFT;
  const bool ctrl = mod & KMOD_CTRL;
  const bool alt = mod & KMOD_ALT;
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) {
    uint8_t i = static_cast<uint8_t>(sc - SDL_SCANCODE_F1);
    uint8_t base = alt ? key::kScanAltF1 : ctrl ? key::kScanCtrlF1 : shift ? key::kScanShiftF1 : key::kScanF1;
    return BiosKey{0, static_cast<uint8_t>(base + i)};
  }
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
    int i = sc - SDL_SCANCODE_A;
    uint8_t scan = kLetterScan[i];
    if (alt) return BiosKey{0, scan};
    if (ctrl) return BiosKey{static_cast<uint8_t>(i + 1), scan};
    bool upper = shift != static_cast<bool>(mod & KMOD_CAPS);
    return BiosKey{static_cast<uint8_t>((upper ? 'A' : 'a') + i), scan};
  }
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) {
    int i = sc - SDL_SCANCODE_1;  // 1..9, then 0
    uint8_t scan = static_cast<uint8_t>(2 + i);
    if (alt) return BiosKey{0, static_cast<uint8_t>(120 + i)};  // Alt-1..Alt-0: 120-129
    char c = shift ? kDigitShifted[i] : static_cast<char>(i == 9 ? '0' : '1' + i);
    return BiosKey{static_cast<uint8_t>(c), scan};
  }
  for (const Extended& e : kExtended) {
    if (e.code == sc) return BiosKey{0, e.scan};
  }
  for (const Punct& p : kPunct) {
    if (p.code == sc) return BiosKey{static_cast<uint8_t>(shift ? p.shifted : p.plain), p.scan};
  }
  switch (sc) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return BiosKey{ctrl ? uint8_t{10} : key::kEnter, 28};
    case SDL_SCANCODE_ESCAPE:
      return BiosKey{key::kEsc, 1};
    case SDL_SCANCODE_SPACE:
      return BiosKey{key::kSpace, 57};
    case SDL_SCANCODE_BACKSPACE:
      return BiosKey{key::kBackspace, 14};
    case SDL_SCANCODE_TAB:
      return shift ? BiosKey{0, 15} : BiosKey{key::kTab, 15};
    default:
      return std::nullopt;
  }
}

std::optional<BiosKey> SubstituteFor(SDL_Scancode sc, uint16_t mod, bool afterEsc) {
  if (sc < SDL_SCANCODE_1 || sc > SDL_SCANCODE_0 || (mod & KMOD_CTRL)) return std::nullopt;
  if (!(mod & KMOD_ALT) && !afterEsc) return std::nullopt;
  uint8_t first = (mod & KMOD_SHIFT) ? key::kScanCtrlF1 : key::kScanAltF1;
  return BiosKey{0, static_cast<uint8_t>(first + (sc - SDL_SCANCODE_1))};
}

}  // namespace zv
