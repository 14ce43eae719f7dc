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

}  // namespace
