#include "host/term/term_session.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace zv {
namespace {

// What turns off what the host turned on: motion reports, no autowrap, the cursor shape, colours.
constexpr char kUndo[] = "\x1b[0m\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?1006l\x1b[?7h\x1b[0 q\x1b[?25h";
// The crash handler's whole way back, written without curses: the above, then the main screen.
constexpr char kCrashUndo[] =
    "\x1b[0m\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?1006l\x1b[?7h\x1b[0 q\x1b[?25h"
    "\x1b[?1l\x1b>\x1b[?1049l\r\n";
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kForcedStops = 3;  // a program that no longer polls is left after three

// The one piece of process-wide state: a signal handler can reach nothing else. Set while a
// session is open.
struct SignalState {
  termios saved{};
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t stops = 0;  // stop signals not yet taken
  struct sigaction
      previous[sizeof kStopSignals / sizeof kStopSignals[0] + sizeof kCrashSignals / sizeof kCrashSignals[0]]{};
};
SignalState g_signals;

void WriteAll(const char* s, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(STDOUT_FILENO, s, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}

void RestoreFromSignal() {
  if (!g_signals.active) return;
  g_signals.active = 0;
  WriteAll(kCrashUndo, sizeof kCrashUndo - 1);
  tcsetattr(STDIN_FILENO, TCSANOW, &g_signals.saved);
}

void OnCrash(int sig) {
  RestoreFromSignal();
  // SA_RESETHAND has put the default back: the signal now ends the process as it would have.
  raise(sig);
}

void OnStop(int) {
  g_signals.stops = g_signals.stops + 1;
  if (g_signals.stops >= kForcedStops) {
    RestoreFromSignal();
    _exit(130);
  }
}

void Install() {
  size_t k = 0;
  for (int sig : kStopSignals) {
    struct sigaction sa {};
    sa.sa_handler = OnStop;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, &g_signals.previous[k++]);
  }
  for (int sig : kCrashSignals) {
    struct sigaction sa {};
    sa.sa_handler = OnCrash;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigaction(sig, &sa, &g_signals.previous[k++]);
  }
}

void Uninstall() {
  size_t k = 0;
  for (int sig : kStopSignals) sigaction(sig, &g_signals.previous[k++], nullptr);
  for (int sig : kCrashSignals) sigaction(sig, &g_signals.previous[k++], nullptr);
}

}  // namespace

TermSession::~TermSession() { Close(); }

bool TermSession::Open(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "--term needs a terminal on standard input and output";
    return false;
  }
  if (g_signals.active) {
    error = "the terminal is already in use";
    return false;
  }
  tcgetattr(STDIN_FILENO, &g_signals.saved);
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (!screen) {
    const char* term = std::getenv("TERM");
    error = std::string("the terminal type ") + (term && *term ? term : "(TERM is not set)") + " is not known";
    return false;
  }
  screen_ = screen;
  set_term(screen);
  raw();  // Ctrl-C and Ctrl-Z come as keys, so the host can end the program its own way
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  leaveok(stdscr, TRUE);
  set_escdelay(10);
  mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
  mouseinterval(0);  // presses and releases as they come, no waiting to make clicks of them
  refresh();         // curses clears the screen once; after that it only reads
  g_signals.stops = 0;
  g_signals.active = 1;
  Install();
  open_ = true;
  Write("\x1b[?1003h\x1b[?7l\x1b[0m\x1b[2J");  // pointer motion without a button too; no autowrap
  return true;
}

void TermSession::Close() {
  if (!open_) return;
  open_ = false;
  Write(kUndo);
  endwin();
  delscreen(static_cast<SCREEN*>(screen_));
  screen_ = nullptr;
  g_signals.active = 0;
  Uninstall();
}

void TermSession::Write(std::string_view text) { WriteAll(text.data(), text.size()); }

TermSize TermSession::Size() const {
  TermSize s;
  winsize w{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &w) == 0 && w.ws_col > 0 && w.ws_row > 0) {
    s.cols = w.ws_col, s.rows = w.ws_row;
    if (w.ws_xpixel > 0 && w.ws_ypixel > 0) s.cellW = w.ws_xpixel / w.ws_col, s.cellH = w.ws_ypixel / w.ws_row;
  } else {
    s.cols = COLS, s.rows = LINES;
  }
  return s;
}

bool TermSession::TakeStopSignal() {
  if (g_signals.stops == 0) return false;
  g_signals.stops = g_signals.stops - 1;
  return true;
}

}  // namespace zv
