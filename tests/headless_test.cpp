// The script language and whole headless runs of small programs.
#include <gtest/gtest.h>

#include "host/common/png_writer.h"
#include "host/common/script.h"
#include "host/headless/headless_host.h"
#include "pc/pc.h"
#include "test_support.h"

namespace {

TEST(Script, ParsesEveryCommand) {
  std::string error;
  auto s = zv::ParseScript(
      "# a comment\n"
      "key Enter\nkey a 3\nkey Ctrl-F3\nkey Alt-F10\nkey PgDn\nkey #\n"
      "move 10 20\nclick\nclick right 5 6\npress left\nrelease right\n"
      "wait 250\nshot a.png\ntext t.txt\nquit\n",
      error);
  ASSERT_TRUE(s) << error;
  using T = zv::ScriptOp::Type;
  const auto& ops = s->ops;
  ASSERT_GE(ops.size(), 10u);
  EXPECT_EQ(ops[0].type, T::Key);
  EXPECT_EQ(ops[0].ascii, 13);
  EXPECT_EQ(ops[3].ascii, 'a');
  EXPECT_EQ(ops[4].scan, 96);   // Ctrl-F3
  EXPECT_EQ(ops[5].scan, 113);  // Alt-F10
  EXPECT_EQ(ops[6].scan, 81);
  EXPECT_EQ(ops[7].ascii, '#');
  EXPECT_EQ(ops[8].type, T::Move);
  EXPECT_EQ(ops.back().type, T::Quit);
}

TEST(Script, ReportsTheLineOfAnError) {
  struct Case {
    const char* text;
    const char* expect;
  } cases[] = {
      {"key Enter\nfrobnicate\n", "line 2: unknown command"},
      {"key NoSuchKey\n", "line 1: unknown key"},
      {"wait -5\n", "line 1: usage: wait"},
      {"move 1\n", "line 1: usage: move"},
      {"key Ctrl-F11\n", "line 1: unknown key"},
      {"click middle\n", "line 1: usage: click"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(zv::ParseScript(c.text, error)) << c.text;
    EXPECT_EQ(error.rfind(c.expect, 0), 0u) << error;
  }
}

// A tiny DOS program: mode 13h, a few pixels and a palette entry, then waits for Esc.
void TinyProgram(zv::Pc& pc, const std::vector<std::string>&) {
  pc.video.BiosSetMode(0x13);
  uint8_t* screen = pc.video.SegmentA000();
  screen[0] = 1;
  screen[319] = 2;
  screen[199 * 320] = 3;
  pc.Out(zv::port::kDacWriteIndex, 1);
  for (uint8_t v : {63, 0, 0, 0, 63, 0, 0, 0, 63}) pc.Out(zv::port::kDacData, v);
  pc.console.WriteLn("ready");
  while (true) {
    if (pc.keyboard.KeyPressed() && pc.keyboard.ReadKey() == 27) pc.Halt(7);
  }
}

TEST(Headless, RunsAProgramAndShootsWhatItDrew) {
  zvtest::TempDir dir;
  std::string shot = (dir / "s.png").string();
  zv::PcOptions o;
  o.dosDirectory = dir.path();
  auto run = zv::RunHeadless(TinyProgram, o, "wait 20\nshot " + shot + "\nkey Esc\n");
  EXPECT_TRUE(run.errors.empty());
  EXPECT_EQ(run.result.exitCode, 7);
  EXPECT_FALSE(run.result.endedByHost);
  EXPECT_EQ(run.console, "ready\n");
  zv::Frame f;
  ASSERT_TRUE(zv::ReadPng(shot, f));
  ASSERT_EQ(f.width, 320);
  ASSERT_EQ(f.height, 200);
  EXPECT_EQ(f.pixels[0], 0xFF0000u);
  EXPECT_EQ(f.pixels[319], 0x00FF00u);
  EXPECT_EQ(f.pixels[199 * 320], 0x0000FFu);
  EXPECT_EQ(f.pixels[1], 0x000000u);
}

TEST(Headless, TheRunEndsWithTheScriptAndQuitClosesTheWindow) {
  zv::PcOptions o;
  // The program's clock shows that the last wait was waited out before the run ended.
  int64_t endedAt = 0;
  static int64_t* probe;
  probe = &endedAt;
  auto clockWatcher = [](zv::Pc& pc, const std::vector<std::string>&) {
    while (true) {
      *probe = pc.Now();
      pc.keyboard.KeyPressed();
    }
  };
  auto ended = zv::RunHeadless(clockWatcher, o, "wait 100\n");
  EXPECT_TRUE(ended.result.endedByHost);
  EXPECT_GE(endedAt, 100'000'000);
  EXPECT_LT(endedAt, 110'000'000);
  auto quit = zv::RunHeadless(TinyProgram, o, "quit\n");
  EXPECT_FALSE(quit.result.endedByHost);  // the program saw the close request and ended
  EXPECT_EQ(quit.result.exitCode, 0);
}

TEST(Headless, TextModeDumpAndShotAtTheModesOwnSize) {
  zvtest::TempDir dir;
  std::string shot = (dir / "t.png").string(), dump = (dir / "t.txt").string();
  auto program = [](zv::Pc& pc, const std::vector<std::string>&) {
    pc.console.SetTextAttr(0x1E);
    pc.console.Write("Hell\x93!");
    while (true) pc.keyboard.ReadKey();
  };
  auto run = zv::RunHeadless(program, {}, "shot " + shot + "\ntext " + dump + "\n");
  zv::Frame f;
  ASSERT_TRUE(zv::ReadPng(shot, f));
  EXPECT_EQ(f.width, 640);
  EXPECT_EQ(f.height, 400);
  auto bytes = zvtest::ReadBytes(dump);
  std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.substr(0, 7), "Hellő!");
  size_t attrs = 0;
  for (int line = 0; line < 25; ++line) attrs = text.find('\n', attrs) + 1;
  EXPECT_EQ(text.substr(attrs, 4), "1E1E");
}

// Where a script's pointer ends in the driver's coordinates, in each kind of mode, for
// coordinates on, at and far past the edges of the screen.
TEST(Headless, ScriptCoordinatesPastTheScreenStopAtItsEdge) {
  enum class Mode { Text, Vga320, Vbe640 };
  static int mode;
  static int16_t seenX, seenY;
  static uint16_t seenButtons;
  auto program = [](zv::Pc& pc, const std::vector<std::string>&) {
    uint16_t buttons;
    pc.mouse.Reset(buttons);
    if (mode == static_cast<int>(Mode::Vga320)) pc.video.BiosSetMode(0x13);
    if (mode == static_cast<int>(Mode::Vbe640)) {
      // As ZV17 sets it up: 4 driver positions a pixel.
      pc.video.VbeSetMode(zv::vbe::kMode640x400);
      pc.mouse.SetRangeX(0, 2496);
      pc.mouse.SetRangeY(0, 1536);
      pc.mouse.SetMickeyRatio(4, 4);
    }
    while (true) pc.mouse.GetStatus(seenButtons, seenX, seenY);
  };
  struct Case {
    Mode mode;
    const char* script;
    int16_t x, y;
  } cases[] = {
      // Text mode: cell column and row from 1; the driver's text screen is 640x200.
      {Mode::Text, "move 80 25", 636, 196},
      {Mode::Text, "move 268435456 1", 639, 4},  // the last column whose pixel an int holds
      {Mode::Text, "move 268435457 1", 639, 4},
      {Mode::Text, "move 1 268435457", 4, 199},
      {Mode::Text, "move -268435456 -134217728", 0, 0},
      {Mode::Text, "move 1000000000 -1000000000", 639, 0},
      {Mode::Text, "click left -1000000000 1000000000", 0, 199},
      // 320x200: two driver positions a pixel.
      {Mode::Vga320, "move 319 199", 638, 199},
      {Mode::Vga320, "move 1000000000 -1000000000", 639, 0},
      // 640x400 through the mickey ratio.
      {Mode::Vbe640, "move 100 50", 400, 200},
      {Mode::Vbe640, "move 134217727 399", 2496, 1536},
      {Mode::Vbe640, "move 134217728 0", 2496, 0},
      {Mode::Vbe640, "click left -134217729 5", 0, 20},
      {Mode::Vbe640, "click right 1000000000 1000000000", 2496, 1536},
      {Mode::Vbe640, "move -1000000000 -1000000000", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    mode = static_cast<int>(c.mode);
    seenX = seenY = -1;
    auto run = zv::RunHeadless(program, {}, std::string(c.script) + "\nwait 10\n");
    EXPECT_TRUE(run.result.endedByHost);
    EXPECT_EQ(seenX, c.x);
    EXPECT_EQ(seenY, c.y);
    EXPECT_EQ(seenButtons, 0);  // a click is over by the end
  }
}

// A script's commands run in order: each key or button change is taken by the program before
// the next command starts, and a wait counts from there. The program takes one key a frame
// (14 ms, as a screen that redraws after each key) and reads the mouse once a frame.
TEST(Headless, EachCommandStartsWhenTheInputBeforeItWasTaken) {
  struct Taken {
    uint8_t key;  // 0: a button change
    int64_t at;
  };
  static std::vector<Taken> taken;
  static bool readsKeys;
  auto program = [](zv::Pc& pc, const std::vector<std::string>&) {
    uint16_t buttons = 0, was = 0;
    pc.mouse.Reset(buttons);
    while (true) {
      int16_t x, y;
      pc.mouse.GetStatus(buttons, x, y);
      if (buttons != was) taken.push_back({0, pc.Now()});
      was = buttons;
      if (readsKeys && pc.keyboard.KeyPressed()) {
        uint8_t k = pc.keyboard.ReadKey();
        if (k == 0) k = pc.keyboard.ReadKey();
        taken.push_back({k, pc.Now()});
        pc.Idle(pc.Now() + 14'000'000);  // the redraw, up to its retrace
      }
    }
  };
  constexpr int64_t kMs = 1'000'000;
  constexpr uint8_t kDown = zv::key::kScanDown;
  struct Case {
    const char* script;
    bool readsKeys;
    std::string order;  // the keys as taken, a button change as '*'
    // The input after the script's wait (its place in `order`) is taken at least this long
    // after the one before it.
    size_t afterWait;
    int64_t gap;
  } cases[] = {
      {"key Down 30\nwait 400\nkey x\n", true, std::string(30, static_cast<char>(kDown)) + "x", 30, 400 * kMs},
      {"key a 3\nwait 50\nclick\nkey b\n", true, "aaa**b", 3, 50 * kMs},
      {"click\nclick\nwait 30\nkey c\n", true, "****c", 4, 30 * kMs},
      {"press left\nwait 20\nrelease left\nkey d 2\n", true, "**dd", 1, 20 * kMs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    taken.clear();
    readsKeys = c.readsKeys;
    auto run = zv::RunHeadless(program, {}, c.script);
    EXPECT_TRUE(run.result.endedByHost);
    std::string order;
    for (const Taken& t : taken) order += t.key == 0 ? '*' : static_cast<char>(t.key);
    EXPECT_EQ(order, c.order);
    ASSERT_EQ(taken.size(), c.order.size());
    EXPECT_GE(taken[c.afterWait].at - taken[c.afterWait - 1].at, c.gap);
  }
  // A program that takes no key holds the script up for a while, not for ever: the run ends.
  taken.clear();
  readsKeys = false;
  int64_t endedAt = 0;
  static int64_t* clock;
  clock = &endedAt;
  auto ignoring = [](zv::Pc& pc, const std::vector<std::string>&) {
    while (true) {
      *clock = pc.Now();
      pc.Idle();
    }
  };
  auto run = zv::RunHeadless(ignoring, {}, "key a\nwait 10\n");
  EXPECT_TRUE(run.result.endedByHost);
  EXPECT_GE(endedAt, zv::ScriptRunner::kTakeLimitNs + 10 * kMs);
  EXPECT_LT(endedAt, zv::ScriptRunner::kTakeLimitNs + 20 * kMs);
}

}  // namespace
