// Keys from the terminal in the PC's terms: what ncurses reports, turned into the (ASCII, scan
// code) pairs the BIOS stores. Terminals that keep Alt-F1..F10 for themselves get a way round:
// Alt+1..0 (the terminal's Meta: Esc and the digit in one write) stands for Alt-F1..F10 and
// Alt+Shift+1..0 (! @ # $ % ^ & * ( ) on a US keyboard) for Ctrl-F1..F10; so do Esc then 1..0 and
// Esc then ! @ # ... typed as two keys, where the Esc goes to the program at once as the plain Esc
// it also is, and the digit right after it becomes the function key.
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
  // How long after a lone Esc a digit still makes the bookmark key.
  static constexpr int64_t kPrefixNs = 400'000'000;

  // One key as ncurses' wget_wch gives it: a character (`function` false) or a KEY_ code, at
  // `ns` of real time, one of a batch read together. Appends what the program gets to `out`.
  void Feed(int code, bool function, int64_t ns, std::vector<TermKey>& out);
  // The batch is over and nothing more has come: an Esc at its end was pressed alone (a terminal
  // writes an escape sequence, Meta's included, at once; curses has already waited its short
  // ESCDELAY for the rest of one), so it goes out now.
  void EndOfBatch(std::vector<TermKey>& out);

 private:
  std::optional<int64_t> escapeAt_;      // an Esc read in this batch, not yet decided
  std::optional<int64_t> loneEscapeAt_;  // the last lone Esc, for the Esc-then-digit keys
  // Inside an escape sequence curses did not know (a key this PC lacks): 0 none, else its
  // introducer, '[' or 'O'. Swallowed, so that it does not reach the program as an Esc.
  int sequence_ = 0;
};

// The BIOS pair of one key alone (no Esc prefix), or nothing for keys the PC has no code for.
std::optional<TermKey> BiosKeyForTerminal(int code, bool function);

}  // namespace zv
