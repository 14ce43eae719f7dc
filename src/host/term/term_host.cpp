#include "host/term/term_host.h"

#define NCURSES_NOMACROS
#include <curses.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "host/common/frame.h"
#include "host/common/script_runner.h"
#include "host/term/term_colours.h"
#include "host/term/term_keys.h"
#include "host/term/term_picture.h"
#include "host/term/term_screen.h"
#include "host/term/term_session.h"
#include "pc/pc.h"
#include "pc/zoz2.h"

namespace zv {
namespace {

constexpr int64_t kMs = 1'000'000;
constexpr int64_t kTextDrawNs = VideoCard::kFrameNs;  // at most one text drawing a frame
constexpr int64_t kBlockDrawNs = 40 * kMs;            // pictures in characters: 25 a second
constexpr int64_t kPixelDrawNs = 100 * kMs;           // sixels and kitty images are heavier: 10

// What the terminal shows depends on these; a drawing happens only when one changed.
struct ShownState {
  uint64_t generation = ~uint64_t{0};
  VideoMode mode = VideoMode::Text80x25;
  bool blinkOff = false;
  int pointerCell = -1;
  int cols = 0, rows = 0;
  bool operator==(const ShownState&) const = default;
};

// Where the picture stands in the terminal (cells, from 0).
struct Area {
  int x = 0, y = 0, cols = 80, rows = 25;
};

class TerminalHost : public RealTimeHost {
 public:
  TerminalHost(Pc& pc, TermSession& session, std::optional<Script> script, const std::string& colours)
      : pc_(pc),
        session_(session),
        colours_(ChooseColours(colours.c_str(), std::getenv("TERM"), std::getenv("COLORTERM"), TerminfoColours())),
        screen_(colours_),
        start_(std::chrono::steady_clock::now()) {
    if (script) runner_.emplace(std::move(*script));
    TermSize size = session_.Size();
    const char* tmux = std::getenv("TMUX");
    const char* term = std::getenv("TERM");
    bool multiplexer = (tmux && *tmux) ||
                       (term && (std::string(term).rfind("screen", 0) == 0 || std::string(term).rfind("tmux", 0) == 0));
    style_ = ChoosePictureStyle(std::getenv("ZV17B_PICTURES"), picture_.HasSixels(), picture_.HasKitty(),
                                size.cellW > 0, multiplexer);
    pc_.AttachHost(this);
    if (runner_) pc_.AttachTimedInput(&*runner_);
  }
  std::string ScriptLeftover() const { return runner_ ? runner_->Leftover() : std::string(); }

  ~TerminalHost() override {
    if (style_ == PictureStyle::Kitty) session_.Write("\x1b_Ga=d\x1b\\");
    pc_.AttachTimedInput(nullptr);
    pc_.AttachHost(nullptr);
  }

  int64_t RealNow() const override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_).count();
  }

  bool AwaitInput(int64_t until) override {
    int64_t now = RealNow();
    return ReadInput(until > now ? (until - now + kMs - 1) / kMs : 0);
  }

  // Draws what changed, at most at the draw rate; says when a change held back by it is due.
  int64_t Show() override {
    Draw();
    if (State() == shown_) return kNoDeadline;
    return lastDraw_ + DrawInterval();
  }

  void Beep(int hz, int) override {
    if (hz > 0) session_.Write("\a");
  }

 private:
  bool TooSmall() const { return size_.cols < 80 || size_.rows < 25; }

  // Reads what the terminal sent, waiting up to `waitMs` for the first of it. True when the
  // program got something (a key, the mouse, a close request).
  bool ReadInput(int64_t waitMs) {
    bool any = false;
    if (session_.TakeStopSignal()) any |= Stop();
    wtimeout(stdscr, static_cast<int>(std::min<int64_t>(waitMs, 1000)));
    wint_t ch;
    int got;
    std::vector<TermKey> keys;
    while ((got = wget_wch(stdscr, &ch)) != ERR) {
      wtimeout(stdscr, 0);
      int64_t now = RealNow();
      bool function = got == KEY_CODE_YES;
      if (function && ch == KEY_RESIZE) {
        refresh();  // curses' own idea of the screen, so that it does not repaint over ours later
        resized_ = true;
        continue;
      }
      if (function && ch == KEY_MOUSE) {
        any |= Mouse();
        continue;
      }
      if (!function && ch == 3) {  // Ctrl-C
        any |= Stop();
        continue;
      }
      keys_.Feed(static_cast<int>(ch), function, now, keys);
    }
    if (session_.TakeStopSignal()) any |= Stop();
    keys_.EndOfBatch(keys);
    if (!TooSmall()) {
      for (const TermKey& k : keys) pc_.keyboard.HostKey(k.ascii, k.scan);
      any |= !keys.empty();
    }
    return any;
  }

  // Ctrl-C or a stop signal: the program leaves as its own way out does; a second one ends the
  // run at once, for a program that does not.
  bool Stop() {
    if (++stops_ >= 2) throw RunEnded{};
    pc_.RequestClose();
    return true;
  }

  bool Mouse() {
    MEVENT e;
    bool any = false;
    while (getmouse(&e) == OK) {
      if (TooSmall()) continue;
      Pointer(e.x, e.y);
      any = true;
      auto button = [&](int n, mmask_t pressed, mmask_t released, mmask_t clicked) {
        if (e.bstate & (pressed | clicked)) pc_.mouse.HostButton(n, true);
        if (e.bstate & (released | clicked)) pc_.mouse.HostButton(n, false);
      };
      button(0, BUTTON1_PRESSED, BUTTON1_RELEASED, BUTTON1_CLICKED);
      button(1, BUTTON3_PRESSED, BUTTON3_RELEASED, BUTTON3_CLICKED);
      // The wheel scrolls as the arrow keys do; the PC's mouse has none.
      if (e.bstate & BUTTON4_PRESSED) pc_.keyboard.HostKey(0, key::kScanUp);
      if (e.bstate & BUTTON5_PRESSED) pc_.keyboard.HostKey(0, key::kScanDown);
    }
    return any;
  }

  // A terminal cell to the screen pixel at its centre, in the picture shown now.
  void Pointer(int x, int y) {
    Area a = AreaFor(pc_.video.Mode());
    int col = std::clamp(x - a.x, 0, a.cols - 1), row = std::clamp(y - a.y, 0, a.rows - 1);
    if (pc_.video.Mode() == VideoMode::Text80x25) {
      pc_.HostPointer(col * 8 + 4, row * 16 + 8);
    } else {
      int w = pc_.video.Width(), h = pc_.video.Height();
      pc_.HostPointer((col * w + w / 2) / a.cols, (row * h + h / 2) / a.rows);
    }
  }

  // Text stands at its own size in the middle; a picture takes the largest 80:25 area that fits,
  // the shape of the monitor in terminal cells.
  Area AreaFor(VideoMode mode) const {
    Area a;
    if (mode != VideoMode::Text80x25) {
      a.cols = std::max(80, std::min(size_.cols, size_.rows * 80 / 25));
      a.rows = std::max(25, a.cols * 25 / 80);
    }
    a.x = std::max(0, (size_.cols - a.cols) / 2);
    a.y = std::max(0, (size_.rows - a.rows) / 2);
    return a;
  }

  ShownState State() const {
    ShownState s;
    s.generation = pc_.video.Generation();
    s.mode = pc_.video.Mode();
    if (s.mode == VideoMode::Text80x25) {
      s.blinkOff = pc_.video.BlinkingCells() && BlinkOff(pc_.Now());
      s.pointerCell = PointerCell(pc_);
    }
    s.cols = size_.cols, s.rows = size_.rows;
    return s;
  }

  int64_t DrawInterval() const {
    if (pc_.video.Mode() == VideoMode::Text80x25) return kTextDrawNs;
    return style_ == PictureStyle::Sixels || style_ == PictureStyle::Kitty ? kPixelDrawNs : kBlockDrawNs;
  }

  void Draw() {
    if (resized_ || size_.cols == 0) {
      resized_ = false;
      size_ = session_.Size();
      shown_ = {};
      screen_.Forget();
      session_.Write("\x1b[r\x1b[0m\x1b[2J");  // the whole screen scrolls again, at its new size
    }
    ShownState s = State();
    if (s == shown_) return;
    int64_t now = RealNow();
    if (shown_.cols != 0 && now < lastDraw_ + DrawInterval()) return;
    lastDraw_ = now;
    std::string out;
    if (TooSmall()) {
      if (shown_.cols != s.cols || shown_.rows != s.rows) SmallMessage(out);
    } else if (s.mode == VideoMode::Text80x25) {
      if (shown_.mode != VideoMode::Text80x25) {
        out += "\x1b[0m\x1b[2J";
        if (style_ == PictureStyle::Kitty) out += "\x1b_Ga=d\x1b\\";
        screen_.Forget();
      }
      Area a = AreaFor(s.mode);
      screen_.Draw(pc_, pc_.Now(), a.x, a.y, out);
    } else {
      if (shown_.mode == VideoMode::Text80x25) out += "\x1b[0m\x1b[2J";
      RenderFrame(pc_, pc_.Now(), frame_);
      Area a = AreaFor(s.mode);
      TermSize size = session_.Size();
      out += "\x1b[?25l";
      picture_.Draw(frame_, style_, colours_, a.x, a.y, a.cols, a.rows, size.cellW, size.cellH, out);
    }
    shown_ = s;
    session_.Write(out);
  }

  // Word-wrapped to the width there is: autowrap is off.
  void SmallMessage(std::string& out) const {
    std::string text = "Zentravolia 17 needs a terminal of at least 80\u00d725 characters; this one is " +
                       std::to_string(size_.cols) + "\u00d7" + std::to_string(size_.rows) +
                       ". Make it larger to go on reading, or press Ctrl-C to leave.";
    out += "\x1b[0m\x1b[2J\x1b[?25l\x1b[1;1H";
    int width = std::max(size_.cols, 10), column = 0;
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find(' ', at);
      if (end == std::string::npos) end = text.size();
      std::string word = text.substr(at, end - at);
      int length = 0;  // characters, not bytes
      for (char c : word) length += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      if (column > 0 && column + 1 + length > width) {
        out += "\r\n";
        column = 0;
      } else if (column > 0) {
        out += ' ';
        ++column;
      }
      out += word;
      column += length;
      at = end + 1;
    }
  }

  Pc& pc_;
  TermSession& session_;
  TermColours colours_;
  TermScreen screen_;
  TermPicture picture_;
  PictureStyle style_ = PictureStyle::HalfBlocks;
  TermKeyDecoder keys_;
  std::optional<ScriptRunner> runner_;
  std::chrono::steady_clock::time_point start_;
  TermSize size_;
  ShownState shown_;
  Frame frame_;
  int64_t lastDraw_ = 0;
  bool resized_ = false;
  int stops_ = 0;
};

}  // namespace

ProgramResult RunInTerminal(Pc& pc, ProgramEntry entry, const std::vector<std::string>& commandLine,
                            std::optional<Script> script, std::string& error, bool& ran, const std::string& colours) {
  ran = false;
  // What the program writes to its standard output and error would land in the middle of the
  // picture: it is kept and printed once the terminal is back.
  std::string deviceOut, deviceErr;
  pc.dos.SetDeviceOutput([&](Dos::Handle h, std::string_view s) { (h == Dos::kStdErr ? deviceErr : deviceOut) += s; });
  ProgramResult result;
  {
    TermSession session;
    if (!session.Open(error)) return {};
    ran = true;
    TerminalHost host(pc, session, std::move(script), colours);
    try {
      result = RunProgram(pc, entry, commandLine);
      if (std::string left = host.ScriptLeftover(); !result.endedByHost && !left.empty())
        deviceErr += "script: " + left + " (the program ended first)\n";
    } catch (...) {
      session.Close();
      throw;
    }
  }
  std::fwrite(deviceOut.data(), 1, deviceOut.size(), stdout);
  std::fflush(stdout);
  std::fwrite(deviceErr.data(), 1, deviceErr.size(), stderr);
  return result;
}

}  // namespace zv
