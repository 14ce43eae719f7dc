#include "host/term/term_keys.h"

#define NCURSES_NOMACROS
#include <curses.h>

#include <string>

#include "host/common/script.h"
#include "pc/keyboard.h"
#include "pc/zoz2.h"

namespace zv {
namespace {

constexpr char kShiftedDigits[] = "!@#$%^&*()";

std::optional<TermKey> Named(const std::string& name) {
  auto k = KeyCodes(name);
  if (!k) return std::nullopt;
  return TermKey{k->first, k->second};
}

// The F-keys as ncurses numbers them on xterm-like terminals: 1-12 plain, then 12 each with
// Shift, Ctrl, Ctrl+Shift, Alt.
std::optional<TermKey> FunctionKey(int n) {
  int group = (n - 1) / 12, i = (n - 1) % 12 + 1;
  if (n < 1 || i > 10) return std::nullopt;  // F11 and F12 have no code on this PC's BIOS
  static const uint8_t kFirst[] = {key::kScanF1, key::kScanShiftF1, key::kScanCtrlF1, key::kScanCtrlF1,
                                   key::kScanAltF1};
  if (group >= 5) return std::nullopt;
  return TermKey{0, static_cast<uint8_t>(kFirst[group] + i - 1)};
}

// Digit 1..9, 0 as the bookmark number 1..10; 0 when `c` is none.
int BookmarkNumber(int c, const char* keys) {
  for (int i = 0; i < 10; ++i)
    if (keys[i] == c) return i + 1;
  return 0;
}

}  // namespace

std::optional<TermKey> BiosKeyForTerminal(int code, bool function) {
  if (function) {
    if (code >= KEY_F(1) && code <= KEY_F(63)) return FunctionKey(code - KEY_F0);
    static const struct {
      int code;
      const char* name;
    } kKeys[] = {
        {KEY_UP, "Up"},     {KEY_DOWN, "Down"},  {KEY_LEFT, "Left"},   {KEY_RIGHT, "Right"},
        {KEY_HOME, "Home"}, {KEY_END, "End"},    {KEY_PPAGE, "PgUp"},  {KEY_NPAGE, "PgDn"},
        {KEY_IC, "Ins"},    {KEY_DC, "Del"},     {KEY_ENTER, "Enter"}, {KEY_BACKSPACE, "Backspace"},
        {KEY_A1, "Home"},   {KEY_A3, "PgUp"},    {KEY_C1, "End"},      {KEY_C3, "PgDn"},
        {KEY_FIND, "Home"}, {KEY_SELECT, "End"},
    };
    for (const auto& k : kKeys)
      if (k.code == code) return Named(k.name);
    if (code == KEY_BTAB) return TermKey{0, 15};
    return std::nullopt;
  }
  switch (code) {
    case '\r':
    case '\n': return Named("Enter");
    case 127:
    case 8: return Named("Backspace");
    case '\t': return Named("Tab");
    case 27: return Named("Esc");
    default: break;
  }
  if (code >= 1 && code <= 26) return TermKey{static_cast<uint8_t>(code), Named(std::string(1, 'a' + code - 1))->scan};
  if (code < 32) return std::nullopt;
  if (code < 127) return Named(std::string(1, static_cast<char>(code)));
  // A character beyond ASCII: the ZOZ-2 byte that shows it, if there is one.
  std::optional<uint8_t> z = Zoz2FromUnicode(static_cast<char32_t>(code));
  if (!z || *z < 0x80) return std::nullopt;
  return TermKey{*z, 0};
}

void TermKeyDecoder::Feed(int code, bool function, int64_t ns, std::vector<TermKey>& out) {
  if (sequence_ && !function) {
    // CSI: parameters and intermediates up to a final byte; SS3: one byte.
    if (sequence_ == 'O' || (code >= 0x40 && code <= 0x7E) || code < 0x20 || code > 0x7E) sequence_ = 0;
    return;
  }
  sequence_ = 0;
  std::optional<int64_t> lone = loneEscapeAt_;
  loneEscapeAt_.reset();
  if (!function && code == 27) {
    if (escapeAt_) out.push_back(*Named("Esc"));  // Esc Esc: the first one was alone
    escapeAt_ = ns;
    return;
  }
  auto bookmarkKey = [&]() -> std::optional<TermKey> {
    if (function) return std::nullopt;
    if (int n = BookmarkNumber(code, "1234567890")) return TermKey{0, static_cast<uint8_t>(key::kScanAltF1 + n - 1)};
    if (int n = BookmarkNumber(code, kShiftedDigits)) return TermKey{0, static_cast<uint8_t>(key::kScanCtrlF1 + n - 1)};
    return std::nullopt;
  };
  if (escapeAt_) {
    // Esc and this key in one write: the terminal's Meta.
    escapeAt_.reset();
    if (auto k = bookmarkKey()) {
      out.push_back(*k);
      return;
    }
    if (!function && (code == '[' || code == 'O')) {
      sequence_ = code;
      return;
    }
    bool letter = !function && ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z'));
    if (letter) {  // Meta+letter: the BIOS's Alt+letter
      out.push_back({0, Named(std::string(1, static_cast<char>(code | 0x20)))->scan});
      return;
    }
    out.push_back(*Named("Esc"));
  } else if (lone && ns - *lone <= kPrefixNs) {
    // A digit typed right after a lone Esc (which the program already has).
    if (auto k = bookmarkKey()) {
      out.push_back(*k);
      return;
    }
  }
  if (auto k = BiosKeyForTerminal(code, function)) out.push_back(*k);
}

void TermKeyDecoder::EndOfBatch(std::vector<TermKey>& out) {
  if (!escapeAt_) return;
  loneEscapeAt_ = escapeAt_;
  escapeAt_.reset();
  out.push_back(*Named("Esc"));
}

}  // namespace zv
