// The terminal host: keys from ncurses into BIOS pairs (with the Esc way round for terminals
// that keep Alt-Fn), the text screen as terminal output, the choices it makes from the
// environment, and zv17b --term run for real inside tmux.
#define NCURSES_NOMACROS
#include <curses.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

#include "host/common/png_writer.h"
#include "host/term/term_colours.h"
#include "host/term/term_keys.h"
#include "host/term/term_picture.h"
#include "host/term/term_screen.h"
#include "pc/pc.h"
#include "pc/zoz2.h"
#include "textreader_fixture.h"

namespace zv {
namespace {

constexpr int64_t kMs = 1'000'000;

TEST(TermKeys, CursesCodesBecomeBiosPairs) {
  struct Case {
    int code;
    bool function;
    TermKey want;
  };
  const Case cases[] = {
      {KEY_UP, true, {0, 72}},        {KEY_DOWN, true, {0, 80}},  {KEY_LEFT, true, {0, 75}},
      {KEY_RIGHT, true, {0, 77}},     {KEY_HOME, true, {0, 71}},  {KEY_END, true, {0, 79}},
      {KEY_PPAGE, true, {0, 73}},     {KEY_NPAGE, true, {0, 81}}, {KEY_ENTER, true, {13, 28}},
      {KEY_BACKSPACE, true, {8, 14}}, {KEY_F(1), true, {0, 59}},  {KEY_F(10), true, {0, 68}},
      {KEY_F(13), true, {0, 84}},   // Shift-F1
      {KEY_F(25), true, {0, 94}},   // Ctrl-F1 ...
      {KEY_F(34), true, {0, 103}},  // ... Ctrl-F10
      {KEY_F(49), true, {0, 104}},  // Alt-F1 ...
      {KEY_F(58), true, {0, 113}},  // ... Alt-F10
      {'\r', false, {13, 28}},        {'\n', false, {13, 28}},    {127, false, {8, 14}},
      {'a', false, {'a', 30}},        {'Q', false, {'Q', 16}},    {'7', false, {'7', 8}},
      {' ', false, {' ', 57}},        {1, false, {1, 30}},  // Ctrl-A
      {0x151, false, {0x93, 0}},                            // ő, typed on a Hungarian keyboard: its ZOZ-2 byte
      {0xC1, false, {0x8F, 0}},                             // Á
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << (c.function ? " (key)" : ""));
    std::optional<TermKey> k = BiosKeyForTerminal(c.code, c.function);
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(k->ascii, c.want.ascii);
    EXPECT_EQ(k->scan, c.want.scan);
  }
  // Keys this PC has no code for are dropped.
  EXPECT_FALSE(BiosKeyForTerminal(KEY_F(11), true));
  EXPECT_FALSE(BiosKeyForTerminal(0x4E2D, false));  // a character outside ZOZ-2
}

// A lone Esc goes to the program as soon as the batch it came in is over (no wait); Esc and a
// key in one write are the terminal's Meta; a digit typed right after a lone Esc is the bookmark
// key as well.
TEST(TermKeys, EscapeThenDigitsStandForTheBookmarkKeys) {
  struct Press {
    int code;
    bool function;
    int64_t atMs;
    bool endsBatch;  // nothing more was there to read after it
  };
  struct Case {
    const char* what;
    std::vector<Press> presses;
    std::vector<TermKey> want;
  };
  const TermKey esc{27, 1};
  const Case cases[] = {
      {"Esc then 1", {{27, false, 0, true}, {'1', false, 200, true}}, {esc, {0, 104}}},
      {"Esc then 0", {{27, false, 0, true}, {'0', false, 300, true}}, {esc, {0, 113}}},
      {"Esc then !", {{27, false, 0, true}, {'!', false, 150, true}}, {esc, {0, 94}}},
      {"Esc then )", {{27, false, 0, true}, {')', false, 150, true}}, {esc, {0, 103}}},
      {"Alt+3 (Meta)", {{27, false, 0, false}, {'3', false, 0, true}}, {{0, 106}}},
      {"Alt+Shift+1 (Meta)", {{27, false, 0, false}, {'!', false, 0, true}}, {{0, 94}}},
      {"Alt+x (Meta)", {{27, false, 0, false}, {'x', false, 0, true}}, {{0, 45}}},
      {"Esc, later x", {{27, false, 0, true}, {'x', false, 200, true}}, {esc, {'x', 45}}},
      {"Esc, too late for 1", {{27, false, 0, true}, {'1', false, 600, true}}, {esc, {'1', 2}}},
      {"Esc, x, then 1",
       {{27, false, 0, true}, {'x', false, 100, true}, {'1', false, 200, true}},
       {esc, {'x', 45}, {'1', 2}}},
      {"Esc then Up", {{27, false, 0, true}, {KEY_UP, true, 50, true}}, {esc, {0, 72}}},
      {"Esc alone", {{27, false, 0, true}}, {esc}},
      {"Esc Esc", {{27, false, 0, true}, {27, false, 100, true}}, {esc, esc}},
      {"Esc Esc in one batch", {{27, false, 0, false}, {27, false, 0, true}}, {esc, esc}},
      // A sequence curses does not know (F11 with modifiers, say) is dropped, not taken as Esc.
      {"unknown CSI",
       {{27, false, 0, false},
        {'[', false, 0, false},
        {'2', false, 0, false},
        {'3', false, 0, false},
        {';', false, 0, false},
        {'5', false, 0, false},
        {'~', false, 0, true},
        {'a', false, 2, true}},
       {{'a', 30}}},
      {"unknown SS3",
       {{27, false, 0, false}, {'O', false, 0, false}, {'x', false, 0, true}, {'b', false, 2, true}},
       {{'b', 48}}},
      {"Esc, later [", {{27, false, 0, true}, {'[', false, 200, true}}, {esc, {'[', 26}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TermKeyDecoder d;
    std::vector<TermKey> out;
    for (const Press& p : c.presses) {
      d.Feed(p.code, p.function, p.atMs * kMs, out);
      if (p.endsBatch) d.EndOfBatch(out);
    }
    EXPECT_EQ(out, c.want);
  }
  // The Esc is held only while the rest of its batch is read.
  TermKeyDecoder d;
  std::vector<TermKey> out;
  d.Feed(27, false, 5 * kMs, out);
  EXPECT_TRUE(out.empty());
  d.EndOfBatch(out);
  EXPECT_EQ(out, std::vector<TermKey>{esc});
}

TEST(TermChoices, ColoursAndPictureStyleFromTheEnvironment) {
  EXPECT_EQ(DetectColours("truecolor"), TermColours::TrueColour);
  EXPECT_EQ(DetectColours("24bit"), TermColours::TrueColour);
  EXPECT_EQ(DetectColours(nullptr), TermColours::Ansi16);
  EXPECT_EQ(DetectColours("yes"), TermColours::Ansi16);
  struct Case {
    const char* request;
    bool sixels, kitty, pixels, multiplexer;
    PictureStyle want;
  };
  const Case cases[] = {
      {nullptr, true, true, true, false, PictureStyle::Kitty},
      {nullptr, true, false, true, false, PictureStyle::Sixels},
      {nullptr, true, true, false, false, PictureStyle::HalfBlocks},  // no cell size in pixels
      {nullptr, true, true, true, true, PictureStyle::HalfBlocks},    // inside tmux
      {"", false, false, true, false, PictureStyle::HalfBlocks},
      {"sextants", false, false, false, false, PictureStyle::Sextants},
      {"sixels", false, false, false, true, PictureStyle::Sixels},  // asked for: the user knows
      {"kitty", false, false, false, false, PictureStyle::Kitty},
      {"blocks", true, true, true, false, PictureStyle::HalfBlocks},
      {"paint", true, true, true, false, PictureStyle::HalfBlocks},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChoosePictureStyle(c.request, c.sixels, c.kitty, c.pixels, c.multiplexer), c.want)
        << (c.request ? c.request : "(none)");
}

TEST(TermScreen, NearestColourOfTheDefaultPalette) {
  const std::pair<uint32_t, int> cases[] = {{0x000000, 0}, {0x0000AA, 1},  {0xAA5500, 6},  {0xAAAAAA, 7},
                                            {0x555555, 8}, {0xFFFFFF, 15}, {0xF0F0F0, 15}, {0x0A0A0A, 0}};
  for (auto [rgb, want] : cases) EXPECT_EQ(NearestTextColour(rgb), want) << std::hex << rgb;
}

// Writes `text` at (column, row) from 1 with `attr` into the PC's colour text memory.
void Put(Pc& pc, int column, int row, std::string_view text, uint8_t attr) {
  uint8_t* mem = pc.video.TextSegment(0xB800);
  for (size_t i = 0; i < text.size(); ++i) {
    size_t cell = static_cast<size_t>((row - 1) * 80 + column - 1) + i;
    mem[cell * 2] = static_cast<uint8_t>(text[i]);
    mem[cell * 2 + 1] = attr;
  }
}

size_t Count(const std::string& s, std::string_view what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

TEST(TermScreen, CellsGoOutAsUnicodeInTheirColoursAndOnlyWhenChanged) {
  using zv::operator""_z;
  Pc pc;
  pc.mouse.HidePointer();
  Put(pc, 1, 1, u8"Szöveg ő█"_z, 0x1E);  // yellow on blue
  Put(pc, 10, 3, "X", 0x8F);             // blinking white on black
  pc.video.BiosSetCursorShape(0x20, 0);  // hidden
  const int64_t on = 0, off = 16 * VideoCard::kFrameNs;

  TermScreen ansi(TermColours::Ansi16);
  std::string out;
  ansi.Draw(pc, on, 0, 0, out);
  EXPECT_NE(out.find("\x1b[1;1H\x1b[0;93;44mSzöveg ő█"), std::string::npos);  // bright yellow, blue
  EXPECT_NE(out.find("\x1b[0;97;40mX"), std::string::npos);
  EXPECT_EQ(out.find("\x1b[?25h"), std::string::npos) << "the cursor stays hidden";

  // Nothing changed: no cell goes out. The blink's off phase redraws just the blinking cell.
  out.clear();
  ansi.Draw(pc, on, 0, 0, out);
  EXPECT_EQ(out.find('S'), std::string::npos);
  out.clear();
  ansi.Draw(pc, off, 0, 0, out);
  EXPECT_EQ(Count(out, "H\x1b["), 1u) << "one cell moved to";
  EXPECT_NE(out.find("\x1b[3;10H\x1b[0;30;40mX"), std::string::npos) << "in its background colour";

  // 24-bit colour from the DAC, at an offset in a larger terminal; the cursor where the BIOS
  // has it, as an underline for the usual low shape.
  pc.video.BiosSetCursorShape(6, 7);
  pc.video.BiosSetCursorPos(4, 9);
  TermScreen rgb(TermColours::TrueColour);
  out.clear();
  rgb.Draw(pc, on, 5, 2, out);
  EXPECT_NE(out.find("\x1b[3;6H\x1b[0;38;2;255;255;85;48;2;0;0;170mSz"), std::string::npos);
  EXPECT_NE(out.find("\x1b[7;15H\x1b[3 q\x1b[?25h"), std::string::npos);
  pc.video.BiosSetCursorShape(0, 15);
  out.clear();
  rgb.Draw(pc, on, 5, 2, out);
  EXPECT_NE(out.find("\x1b[7;15H\x1b[1 q"), std::string::npos) << "a full cell: a block";
}

TEST(TermScreen, MonochromeAdapterInGreysWithUnderline) {
  PcOptions o;
  o.monoAdapter = true;
  Pc pc(o);
  pc.mouse.HidePointer();
  uint8_t* mem = pc.video.TextSegment(0xB000);
  mem[0] = 'u', mem[1] = 0x01;  // underlined
  mem[2] = 'r', mem[3] = 0x70;  // reverse
  TermScreen s(TermColours::Ansi16);
  std::string out;
  s.Draw(pc, 0, 0, 0, out);
  EXPECT_NE(out.find("\x1b[0;37;40;4mu"), std::string::npos);
  EXPECT_NE(out.find("\x1b[0;30;47mr"), std::string::npos);
}

// --- zv17b --term inside tmux ---

std::string Run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A tmux server of the test's own, with one 80x25 pane running `command`.
class Tmux {
 public:
  // A server of its own each time: a new one on the socket of one just killed can die with it.
  // Its socket lies in a folder of its own, gone with it (a named one would stay in tmux's folder).
  explicit Tmux(const std::string& command) : socket_((dir_ / "tmux").string()) {
    Run(Base() + " new-session -d -x 80 -y 25 " + Quote(command) + " 2>&1");
  }
  ~Tmux() { Run(Base() + " kill-server 2>/dev/null"); }
  std::string Capture(bool escapes = false) const {
    return Run(Base() + " capture-pane -p " + (escapes ? "-e " : "") + "2>/dev/null");
  }
  std::string Format(const std::string& f) const { return Run(Base() + " display -p " + Quote(f) + " 2>/dev/null"); }
  void Keys(const std::string& keys) const { Run(Base() + " send-keys " + keys); }
  // Polls the screen until `done` holds; false when it never does.
  template <typename F>
  bool WaitFor(F done) const {
    for (int i = 0; i < 300; ++i) {
      if (done(Capture())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  std::string Base() const { return "tmux -f /dev/null -S " + Quote(socket_); }
  zvtest::TempDir dir_;
  std::string socket_;
};

// The rows of a `capture-pane -e`, cell by cell: whether the cell has a background colour.
std::vector<std::vector<bool>> Backgrounds(const std::string& capture) {
  std::vector<std::vector<bool>> rows;
  std::vector<bool> row;
  bool bg = false;
  for (size_t i = 0; i < capture.size();) {
    unsigned char c = static_cast<unsigned char>(capture[i]);
    if (c == '\n') {
      rows.push_back(row);
      row.clear();
      ++i;
    } else if (c == 0x1b && i + 1 < capture.size() && capture[i + 1] == '[') {
      size_t end = capture.find_first_of("mABCDHJK", i + 2);
      if (end == std::string::npos) break;
      std::string params = capture.substr(i + 2, end - i - 2);
      std::vector<int> p;
      for (size_t a = 0; a <= params.size();) {
        size_t b = params.find(';', a);
        if (b == std::string::npos) b = params.size();
        p.push_back(b > a ? std::atoi(params.substr(a, b - a).c_str()) : 0);
        a = b + 1;
      }
      for (size_t k = 0; k < p.size(); ++k) {
        if (p[k] == 0 || p[k] == 49 || p[k] == 40) bg = false;
        else if ((p[k] > 40 && p[k] <= 47) || (p[k] >= 100 && p[k] <= 107)) bg = true;
        else if (p[k] == 48 && k + 2 < p.size() && p[k + 1] == 5) bg = p[k + 2] != 16 && p[k + 2] != 0, k += 2;
        else if (p[k] == 48) bg = true, k = p.size();
        else if (p[k] == 38) k = p.size();
      }
      i = end + 1;
    } else {
      if ((c & 0xC0) != 0x80) row.push_back(bg);
      ++i;
    }
  }
  return rows;
}

// The menu line (from 1) whose margin, between the frame and the caption, is marked.
int MarkedLine(const std::string& capture, const std::vector<std::string>& captions) {
  std::vector<std::vector<bool>> bg = Backgrounds(capture);
  std::vector<std::string> lines;
  std::string line;
  for (char c : capture) {
    if (c == '\n') lines.push_back(line), line.clear();
    else line += c;
  }
  auto column = [](const std::string& l, size_t byte) {
    int n = 0;
    for (size_t i = 0; i < byte; ++i) n += (static_cast<unsigned char>(l[i]) & 0xC0) != 0x80;
    return n;
  };
  std::string plain;
  for (size_t k = 0; k < captions.size(); ++k) {
    for (size_t r = 0; r < lines.size() && r < bg.size(); ++r) {
      // Strip the escapes to find the caption and the frame.
      plain.clear();
      for (size_t i = 0; i < lines[r].size(); ++i) {
        if (lines[r][i] == 0x1b) {
          i = lines[r].find('m', i);
          if (i == std::string::npos) break;
          continue;
        }
        plain += lines[r][i];
      }
      size_t at = plain.find(captions[k]);
      size_t frame = plain.find("\u2502");
      if (at == std::string::npos || frame == std::string::npos || frame > at) continue;
      for (int col = column(plain, frame) + 1; col < column(plain, at); ++col)
        if (col < static_cast<int>(bg[r].size()) && bg[r][static_cast<size_t>(col)]) return static_cast<int>(k) + 1;
    }
  }
  return 0;
}

std::string Zv17b() {
  std::filesystem::path p = std::filesystem::path(ZV_BUILD_DIR) / "src/host/zv17b";
  return std::filesystem::exists(p) ? p.string() : std::string();
}

bool HaveTmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

struct TermRun {
  zvtest::TempDir dir;
  std::vector<std::string> captions;  // menu 1 as UTF-8
  std::string command;
  TermRun() {
    zvtr::WriteIssue(dir, 5);
    TextContentTable t = zvtr::Table();
    for (int e = 1; e <= 100; ++e)
      if (t.entries[e].menu == 1) captions.push_back(Zoz2ToUtf8(t.entries[e].caption.str()));
    // After the program: its exit code and whether the terminal echoes and reads lines again.
    command = "cd " + Quote(dir.path().string()) + " && " + Quote(Zv17b()) +
              " --term --dir . S N 1; echo ZV-EXIT=$?; " +
              "stty -a | tr ' ;' '\\n\\n' | grep -x -e echo -e icanon | tr '\\n' ' '; echo ZV-STTY; sleep 60";
  }
};

// The shell echoes and reads whole lines again (what the command prints after the program).
bool LineDisciplineBack(const std::string& screen) {
  size_t at = screen.find("ZV-EXIT=");
  size_t end = screen.find("ZV-STTY");
  if (at == std::string::npos || end == std::string::npos) return false;
  std::string flags = " " + screen.substr(at, end - at);
  for (char& c : flags)
    if (c == '\n') c = ' ';
  return flags.find(" echo ") != std::string::npos && flags.find(" icanon ") != std::string::npos;
}

// zv17b on a small issue in a tmux pane, up to its first menu.
class TermHostInTmux : public testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_FALSE(Zv17b().empty()) << "zv17b is missing (the build makes it)";
    tmux_.emplace(run_.command);
    ASSERT_TRUE(Wait(run_.captions[0])) << tmux_->Capture();
  }
  bool Wait(const std::string& text) const {
    return tmux_->WaitFor([&](const std::string& s) { return s.find(text) != std::string::npos; });
  }

  TermRun run_;
  std::optional<Tmux> tmux_;
};

TEST_F(TermHostInTmux, MenuShowsKeysMoveTheSelectionEscapeLeavesAndTheTerminalComesBack) {
  Tmux& tmux = *tmux_;
  for (const std::string& c : run_.captions) EXPECT_NE(tmux.Capture().find(c), std::string::npos) << c;
  EXPECT_EQ(tmux.Format("#{alternate_on} #{mouse_any_flag}"), "1 1\n") << "its own screen, with the mouse";
  EXPECT_EQ(MarkedLine(tmux.Capture(true), run_.captions), 1);

  tmux.Keys("Down");
  EXPECT_TRUE(tmux.WaitFor([&](const std::string&) { return MarkedLine(tmux.Capture(true), run_.captions) == 2; }))
      << tmux.Capture();

  tmux.Keys("Escape");
  ASSERT_TRUE(Wait("ZV-STTY")) << tmux.Capture();
  std::string screen = tmux.Capture();
  EXPECT_NE(screen.find("ZV-EXIT=0"), std::string::npos) << screen;
  EXPECT_TRUE(LineDisciplineBack(screen)) << screen;
  EXPECT_EQ(screen.find(run_.captions[0]), std::string::npos) << "the shell's own screen is back";
  EXPECT_EQ(tmux.Format("#{alternate_on} #{mouse_any_flag} #{cursor_flag}"), "0 0 1\n");
}

TEST_F(TermHostInTmux, CtrlCLeavesAsTheProgramsOwnWayOut) {
  tmux_->Keys("C-c");
  ASSERT_TRUE(Wait("ZV-STTY")) << tmux_->Capture();
  EXPECT_NE(tmux_->Capture().find("ZV-EXIT=0"), std::string::npos);
  EXPECT_TRUE(LineDisciplineBack(tmux_->Capture())) << tmux_->Capture();
  EXPECT_EQ(tmux_->Format("#{alternate_on} #{mouse_any_flag} #{cursor_flag}"), "0 0 1\n");
}

// --- 256 colours ---

TEST(TermColours, TheVgaColoursGoToTheNearestOfXtermsCubeAndGreys) {
  const std::pair<uint32_t, int> cases[] = {
      {0x000000, 16},  {0x0000AA, 19},  {0x00AA00, 34},  {0x00AAAA, 37},  {0xAA0000, 124}, {0xAA00AA, 127},
      {0xAA5500, 130}, {0xAAAAAA, 248}, {0x555555, 240}, {0x5555FF, 63},  {0x55FF55, 83},  {0x55FFFF, 87},
      {0xFF5555, 203}, {0xFF55FF, 207}, {0xFFFF55, 227}, {0xFFFFFF, 231},
  };
  for (auto [rgb, want] : cases) EXPECT_EQ(Xterm256Index(rgb), want) << std::hex << rgb;
  for (int i = 16; i < 256; ++i) EXPECT_EQ(Xterm256Index(Xterm256Colour(i)), i) << "every index is its own nearest";
  EXPECT_EQ(Xterm256Colour(232), 0x080808u);
  EXPECT_EQ(Xterm256Colour(255), 0xEEEEEEu);
}

TEST(TermColours, TheModeFollowsTheRequestThenColortermThenTermAndTerminfo) {
  struct Case {
    const char *request, *term, *colorterm;
    int terminfo;
    TermColours want;
  };
  const Case cases[] = {
      {nullptr, "xterm-256color", nullptr, 256, TermColours::Xterm256},  // SSH: no COLORTERM
      {nullptr, "xterm-256color", "truecolor", 256, TermColours::TrueColour},
      {nullptr, "xterm-256color", "yes", 256, TermColours::Xterm256},
      {nullptr, "screen-256color", nullptr, -1, TermColours::Xterm256},  // no terminfo entry
      {nullptr, "foot", nullptr, 256, TermColours::Xterm256},            // terminfo says
      {nullptr, "xterm", nullptr, 8, TermColours::Ansi16},
      {nullptr, "xterm", "24bit", 8, TermColours::TrueColour},
      {nullptr, "linux", nullptr, 8, TermColours::Ansi16},
      {nullptr, nullptr, nullptr, -1, TermColours::Ansi16},
      {"", "xterm-256color", nullptr, 256, TermColours::Xterm256},
      {"16", "xterm-256color", "truecolor", 256, TermColours::Ansi16},
      {"256", "linux", nullptr, 8, TermColours::Xterm256},
      {"truecolor", "vt100", nullptr, -1, TermColours::TrueColour},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseColours(c.request, c.term, c.colorterm, c.terminfo), c.want)
        << (c.request ? c.request : "-") << " " << (c.term ? c.term : "-") << " " << (c.colorterm ? c.colorterm : "-");
}

TEST(TermScreen, In256ColoursTheCellsUseXtermIndices) {
  using zv::operator""_z;
  Pc pc;
  pc.mouse.HidePointer();
  Put(pc, 1, 1, u8"Szöveg"_z, 0x1E);  // yellow on blue
  pc.video.BiosSetCursorShape(0x20, 0);
  TermScreen s(TermColours::Xterm256);
  std::string out;
  s.Draw(pc, 0, 0, 0, out);
  EXPECT_NE(out.find("\x1b[1;1H\x1b[0;38;5;227;48;5;19mSzöveg"), std::string::npos);
}

// One cell of a `capture-pane -e`: its character and colours.
struct CapturedCell {
  std::string glyph = " ";  // UTF-8
  uint32_t fg = 0xAAAAAA, bg = 0x000000;
};

// The SGR colours of a capture, cell by cell (the 16 ANSI colours as the PC shows them).
std::vector<std::vector<CapturedCell>> ParseCapture(const std::string& capture, std::string& modes) {
  constexpr uint32_t kAnsi[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
                                  0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
  std::vector<std::vector<CapturedCell>> rows(1);
  CapturedCell pen;
  for (size_t i = 0; i < capture.size();) {
    unsigned char c = static_cast<unsigned char>(capture[i]);
    if (c == '\n') {
      rows.emplace_back();
      ++i;
    } else if (c == 0x1b && i + 1 < capture.size() && capture[i + 1] == '[') {
      size_t end = capture.find_first_of("mABCDHJK", i + 2);
      if (end == std::string::npos) break;
      std::vector<int> p;
      std::string params = capture.substr(i + 2, end - i - 2);
      for (size_t a = 0; a <= params.size();) {
        size_t b = params.find(';', a);
        if (b == std::string::npos) b = params.size();
        p.push_back(b > a ? std::atoi(params.substr(a, b - a).c_str()) : 0);
        a = b + 1;
      }
      for (size_t k = 0; capture[end] == 'm' && k < p.size(); ++k) {
        const int v = p[k];
        uint32_t* target = v == 38 || (v >= 30 && v <= 37) || (v >= 90 && v <= 97) ? &pen.fg : &pen.bg;
        if (v == 0) pen.fg = 0xAAAAAA, pen.bg = 0;
        else if (v == 39) pen.fg = 0xAAAAAA;
        else if (v == 49) pen.bg = 0;
        else if ((v == 38 || v == 48) && k + 2 < p.size() && p[k + 1] == 5) {
          *target = p[k + 2] >= 16 ? Xterm256Colour(p[k + 2]) : kAnsi[p[k + 2]];
          modes += '8';
          k += 2;
        } else if ((v == 38 || v == 48) && k + 4 < p.size() && p[k + 1] == 2) {
          *target = static_cast<uint32_t>(p[k + 2] << 16 | p[k + 3] << 8 | p[k + 4]);
          modes += 'T';
          k += 4;
        } else if ((v >= 30 && v <= 37) || (v >= 40 && v <= 47)) {
          *target = kAnsi[v % 10], modes += '1';
        } else if ((v >= 90 && v <= 97) || (v >= 100 && v <= 107)) {
          *target = kAnsi[8 + v % 10], modes += '1';
        }
      }
      i = end + 1;
    } else {
      size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      pen.glyph = capture.substr(i, len);
      rows.back().push_back(pen);
      i += len;
    }
  }
  return rows;
}

// The 80x25 cells drawn in the PC's own font, 640x400, as the terminal showed them.
Frame CaptureToFrame(const std::vector<std::vector<CapturedCell>>& rows) {
  Pc pc;
  pc.video.BiosSetMode(0x03);
  const uint8_t* font = pc.video.CharacterGenerator();
  Frame f;
  f.width = 640, f.height = 400, f.aspectX = 5, f.aspectY = 6;
  f.pixels.assign(640 * 400, 0);
  for (size_t r = 0; r < rows.size() && r < 25; ++r) {
    for (size_t col = 0; col < rows[r].size() && col < 80; ++col) {
      const CapturedCell& cell = rows[r][col];
      Zoz2Result z = Utf8ToZoz2(cell.glyph);
      uint8_t ch = z.badIndex || z.text.empty() ? '?' : static_cast<uint8_t>(z.text[0]);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
          f.pixels[(r * 16 + y) * 640 + col * 8 + x] = (font[ch * 32 + y] & (0x80 >> x)) ? cell.fg : cell.bg;
    }
  }
  return f;
}

// zv17b --term in tmux with the terminal's colours chosen from the environment, once per mode;
// the 256-colour screen is kept as <build>/screens/zv17b_term_256.png.
TEST(TermHostInTmuxColours, EachModeReachesTheTerminal) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_FALSE(Zv17b().empty()) << "zv17b is missing (the build makes it)";
  struct Case {
    const char* env;
    char mode;  // what the capture's colours are written in
  };
  const Case cases[] = {
      {"env -u COLORTERM TERM=xterm-256color", '8'},  // as over SSH
      {"env COLORTERM=truecolor TERM=xterm-256color", 'T'},
      {"env -u COLORTERM TERM=screen", '1'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    TermRun run;
    Tmux tmux("cd " + Quote(run.dir.path().string()) + " && " + c.env + " " + Quote(Zv17b()) +
              " --term --dir . S N 1; sleep 60");
    ASSERT_TRUE(tmux.WaitFor([&](const std::string& s) { return s.find(run.captions[0]) != std::string::npos; }))
        << tmux.Capture();
    std::string modes;
    auto rows = ParseCapture(tmux.Capture(true), modes);
    EXPECT_NE(modes.find(c.mode), std::string::npos) << modes.substr(0, 40);
    for (char other : std::string("81T"))
      EXPECT_TRUE(other == c.mode || modes.find(other) == std::string::npos) << other;
    if (c.mode == '8') {
      // The title bar's colours come through as the cube's nearest to the PC's.
      std::set<uint32_t> colours;
      for (const auto& row : rows)
        for (const CapturedCell& cell : row) colours.insert(cell.fg), colours.insert(cell.bg);
      EXPECT_GE(colours.size(), 3u);
      for (uint32_t colour : colours) EXPECT_EQ(Xterm256Colour(Xterm256Index(colour)), colour) << std::hex << colour;
      std::filesystem::create_directories(std::filesystem::path(ZV_BUILD_DIR) / "screens");
      std::string error;
      EXPECT_TRUE(WritePng((std::filesystem::path(ZV_BUILD_DIR) / "screens" / "zv17b_term_256.png").string(),
                           CaptureToFrame(rows), error))
          << error;
    }
  }
}

TEST(TermHostInTmuxColours, TheColoursOptionOverridesTheEnvironment) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_FALSE(Zv17b().empty()) << "zv17b is missing (the build makes it)";
  const std::pair<const char*, char> cases[] = {{"16", '1'}, {"256", '8'}, {"truecolor", 'T'}};
  for (auto [option, mode] : cases) {
    SCOPED_TRACE(option);
    TermRun run;
    Tmux tmux("cd " + Quote(run.dir.path().string()) + " && env COLORTERM=truecolor TERM=xterm-256color " +
              Quote(Zv17b()) + " --term --colours " + option + " --dir . S N 1; sleep 60");
    ASSERT_TRUE(tmux.WaitFor([&](const std::string& s) { return s.find(run.captions[0]) != std::string::npos; }))
        << tmux.Capture();
    std::string modes;
    ParseCapture(tmux.Capture(true), modes);
    EXPECT_NE(modes.find(mode), std::string::npos);
    for (char other : std::string("81T")) EXPECT_TRUE(other == mode || modes.find(other) == std::string::npos) << other;
  }
}

// A picture in 256 colours: chafa's indexed colours of the cube and greys, never 24-bit or the
// terminal's themed first sixteen.
TEST(TermPicture, In256ColoursOnlyTheCubeAndTheGreys) {
  Frame f;
  f.width = 64, f.height = 40;
  for (int i = 0; i < 64 * 40; ++i)
    f.pixels.push_back(static_cast<uint32_t>((i % 64) * 0x040201 + (i / 64) * 0x000406));
  TermPicture picture;
  std::string out;
  picture.Draw(f, PictureStyle::HalfBlocks, TermColours::Xterm256, 0, 0, 32, 10, 0, 0, out);
  std::string modes;
  ParseCapture(out, modes);
  EXPECT_NE(modes.find('8'), std::string::npos);
  EXPECT_EQ(modes.find('T'), std::string::npos);
  for (size_t at = out.find("8;5;"); at != std::string::npos; at = out.find("8;5;", at + 1))
    EXPECT_GE(std::atoi(out.c_str() + at + 4), 16) << out.substr(at, 8);
}
}  // namespace
}  // namespace zv
