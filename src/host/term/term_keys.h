// Keys from the terminal in the PC's terms: what ncurses reports, turned into the (ASCII, scan
// code) pairs the BIOS stores. Terminals that keep Alt-F1..F10 for themselves get a way round:
// Esc then 1..0 stands for Alt-F1..F10, Esc then Shift+1..0 (! @ # $ % ^ & * ( )) for
// Ctrl-F1..F10, so an Esc waits a moment for what follows before it reaches the program.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace zv {

struct TermKey {
  uint8_t ascii, scan;
  bool operator==(const TermKey&) const = default;
};

class TermKeyDecoder {
 public:
  // An Esc and a key this close together came from one keystroke: the terminal's Meta (Alt).
  static constexpr int64_t kMetaNs = 30'000'000;
  // How long an Esc waits for a digit that makes it a bookmark key.
  static constexpr int64_t kPrefixNs = 400'000'000;

  // One key as ncurses' wget_wch gives it: a character (`function` false) or a KEY_ code, at
  // `ns` of real time. Appends what the program gets to `out`.
  void Feed(int code, bool function, int64_t ns, std::vector<TermKey>& out);
  // Time passed without a key: an Esc whose wait is over goes out as Esc.
  void Tick(int64_t ns, std::vector<TermKey>& out);
  // When Tick has something to deliver, if an Esc is waiting.
  std::optional<int64_t> WaitingUntil() const;

 private:
  std::optional<int64_t> escapeAt_;
  // Inside an escape sequence curses did not know (a key this PC lacks): 0 none, else its
  // introducer, '[' or 'O'. Swallowed, so that it does not reach the program as an Esc.
  int sequence_ = 0;
};

// The BIOS pair of one key alone (no Esc prefix), or nothing for keys the PC has no code for.
std::optional<TermKey> BiosKeyForTerminal(int code, bool function);

}  // namespace zv
