// The terminal as the host holds it: curses reading keys and mouse reports, the alternate
// screen, and the way back on every way out: a normal end, a stop signal (SIGINT, SIGTERM,
// SIGHUP: the program is asked to close) and the crash signals (the terminal is restored, then
// the signal does what it would have done).
#pragma once
#include <string>
#include <string_view>

namespace zv {

struct TermSize {
  int cols = 0, rows = 0;
  int cellW = 0, cellH = 0;  // pixels of a cell, 0 when the terminal does not say
};

class TermSession {
 public:
  TermSession() = default;
  ~TermSession();
  TermSession(const TermSession&) = delete;
  TermSession& operator=(const TermSession&) = delete;

  // Takes the terminal; false with `error` when standard input and output are not one.
  bool Open(std::string& error);
  // Gives it back as it was. Also done by the destructor.
  void Close();

  // Writes straight to the terminal, past curses' own output.
  void Write(std::string_view text);
  TermSize Size() const;
  // True once for each stop signal since the last call.
  bool TakeStopSignal();

 private:
  void* screen_ = nullptr;  // curses' SCREEN
  bool open_ = false;
};

}  // namespace zv
