// The window host under SDL's dummy drivers: layout, key translation, audio ticks, and a whole
// program run through RunInWindow with SDL events pushed as the user would make them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <atomic>
#include <mutex>
#include <thread>

#include <unistd.h>
#include "host/common/png_writer.h"
#include "host/sdl/resampler.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/view_layout.h"
#include "pc/pc.h"
#include "reader/zv17.h"
#include "test_support.h"
#include "textreader/zv17b.h"

namespace zv {
namespace {

TEST(ViewLayout, FitsTheMonitorShapeWithIntegerPrescale) {
  struct Case {
    int fw, fh;
    bool aspect;
    int ww, wh;
    ViewLayout want;
  };
  const Case cases[] = {
      {640, 400, true, 640, 480, {0, 0, 640, 480, 1, 1}},
      {640, 400, true, 1280, 960, {0, 0, 1280, 960, 2, 2}},
      {640, 400, true, 1920, 1080, {240, 0, 1440, 1080, 2, 2}},  // pillarboxed
      {320, 200, true, 1920, 1080, {240, 0, 1440, 1080, 4, 5}},
      {640, 400, false, 1280, 960, {0, 80, 1280, 800, 2, 2}},  // square pixels, letterboxed
      {640, 400, true, 500, 2000, {0, 812, 500, 375, 1, 1}},   // narrower than the picture
  };
  for (const Case& c : cases) {
    ViewLayout l = FitPicture(c.fw, c.fh, 5, 6, c.aspect, c.ww, c.wh);
    SCOPED_TRACE(testing::Message() << c.fw << "x" << c.fh << " in " << c.ww << "x" << c.wh);
    EXPECT_EQ(l.x, c.want.x);
    EXPECT_EQ(l.y, c.want.y);
    EXPECT_EQ(l.w, c.want.w);
    EXPECT_EQ(l.h, c.want.h);
    EXPECT_EQ(l.prescaleX, c.want.prescaleX);
    EXPECT_EQ(l.prescaleY, c.want.prescaleY);
  }
  int w, h;
  DisplaySize(640, 400, 5, 6, true, 2, w, h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 960);
}

TEST(ViewLayout, WindowPixelsMapToPicturePixelsAndClampOutside) {
  ViewLayout l = FitPicture(640, 400, 5, 6, true, 1920, 1080);
  int px, py;
  EXPECT_TRUE(WindowToPicture(l, 640, 400, 240, 0, px, py));
  EXPECT_EQ(px, 0);
  EXPECT_EQ(py, 0);
  EXPECT_TRUE(WindowToPicture(l, 640, 400, 240 + 1439, 1079, px, py));
  EXPECT_EQ(px, 639);
  EXPECT_EQ(py, 399);
  EXPECT_TRUE(WindowToPicture(l, 640, 400, 960, 540, px, py));
  EXPECT_EQ(px, 320);
  EXPECT_EQ(py, 200);
  EXPECT_FALSE(WindowToPicture(l, 640, 400, 10, 540, px, py));  // in the left border
  EXPECT_EQ(px, 0);
  EXPECT_FALSE(WindowToPicture(l, 640, 400, 1910, 540, px, py));
  EXPECT_EQ(px, 639);
}

TEST(ViewLayout, NearestScaleRepeatsEveryPixel) {
  Frame f;
  f.width = 2, f.height = 2;
  f.pixels = {1, 2, 3, 4};
  std::vector<uint32_t> out;
  ScaleNearest(f, 3, 2, out);
  const std::vector<uint32_t> want = {1, 1, 1, 2, 2, 2, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 3, 3, 3, 4, 4, 4};
  EXPECT_EQ(out, want);
}

TEST(SdlKeys, BiosPairs) {
  struct Case {
    SDL_Scancode sc;
    uint16_t mod;
    uint8_t ascii, scan;
  };
  const Case cases[] = {
      {SDL_SCANCODE_A, 0, 'a', 30},
      {SDL_SCANCODE_A, KMOD_LSHIFT, 'A', 30},
      {SDL_SCANCODE_A, KMOD_CAPS, 'A', 30},
      {SDL_SCANCODE_Z, KMOD_LCTRL, 26, 44},
      {SDL_SCANCODE_X, KMOD_LALT, 0, 45},
      {SDL_SCANCODE_1, 0, '1', 2},
      {SDL_SCANCODE_0, 0, '0', 11},
      {SDL_SCANCODE_1, KMOD_RSHIFT, '!', 2},
      {SDL_SCANCODE_F1, 0, 0, 59},
      {SDL_SCANCODE_F10, 0, 0, 68},
      {SDL_SCANCODE_F2, KMOD_LSHIFT, 0, 85},
      {SDL_SCANCODE_F1, KMOD_LCTRL, 0, 94},
      {SDL_SCANCODE_F10, KMOD_RCTRL, 0, 103},
      {SDL_SCANCODE_F1, KMOD_LALT, 0, 104},
      {SDL_SCANCODE_F10, KMOD_RALT, 0, 113},
      {SDL_SCANCODE_UP, 0, 0, 72},
      {SDL_SCANCODE_PAGEDOWN, 0, 0, 81},
      {SDL_SCANCODE_HOME, 0, 0, 71},
      {SDL_SCANCODE_END, 0, 0, 79},
      {SDL_SCANCODE_RETURN, 0, 13, 28},
      {SDL_SCANCODE_KP_ENTER, 0, 13, 28},
      {SDL_SCANCODE_ESCAPE, 0, 27, 1},
      {SDL_SCANCODE_SPACE, 0, 32, 57},
      {SDL_SCANCODE_BACKSPACE, 0, 8, 14},
      {SDL_SCANCODE_PERIOD, 0, '.', 52},
      {SDL_SCANCODE_SLASH, KMOD_LSHIFT, '?', 53},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << SDL_GetScancodeName(c.sc) << " mod " << c.mod);
    auto k = BiosKeyFor(c.sc, c.mod);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->ascii, c.ascii);
    EXPECT_EQ(k->scan, c.scan);
  }
  EXPECT_FALSE(BiosKeyFor(SDL_SCANCODE_F11, 0));
  EXPECT_FALSE(BiosKeyFor(SDL_SCANCODE_F12, KMOD_LCTRL));
  EXPECT_FALSE(BiosKeyFor(SDL_SCANCODE_LSHIFT, 0));
}

// In the window Alt+digit and Alt+Shift+digit stand in; a digit alone is a digit (Esc then a
// digit is the terminal's way, where Alt+digit arrives as those two).
TEST(SdlKeys, SubstitutesForTheFunctionKeysTheDesktopKeeps) {
  struct Case {
    SDL_Scancode sc;
    uint16_t mod;
    std::optional<uint8_t> scan;
  };
  const Case cases[] = {
      {SDL_SCANCODE_1, KMOD_LALT, 104},
      {SDL_SCANCODE_0, KMOD_RALT, 113},
      {SDL_SCANCODE_4, KMOD_LALT | KMOD_LSHIFT, 97},  // Ctrl-F4
      {SDL_SCANCODE_1, 0, std::nullopt},
      {SDL_SCANCODE_1, KMOD_LSHIFT, std::nullopt},
      {SDL_SCANCODE_A, KMOD_LALT, std::nullopt},
      {SDL_SCANCODE_2, KMOD_LCTRL | KMOD_LALT, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << SDL_GetScancodeName(c.sc) << " mod " << c.mod);
    auto k = SubstituteFor(c.sc, c.mod);
    ASSERT_EQ(k.has_value(), c.scan.has_value());
    if (k) {
      EXPECT_EQ(k->scan, *c.scan);
      EXPECT_EQ(k->ascii, 0);
    }
  }
}

// The Esc of Esc-then-digit is never held back: only the key after a lone Esc is looked at.
TEST(SdlKeys, AKeyFollowsALoneEscForAWhile) {
  constexpr int64_t ms = 1'000'000;
  struct Press {
    uint16_t code;
    bool repeat;
    int64_t ns;
    bool follows;
  };
  const std::vector<std::vector<Press>> cases = {
      {{usage::kEscape, false, 0, false}, {usage::k1, false, 200 * ms, true}},
      {{usage::kEscape, false, 0, false}, {usage::k1, false, kEscDigitNs + 1, false}},
      {{usage::kEscape, false, 0, false}, {usage::kDown, false, 50 * ms, true}, {usage::k1, false, 60 * ms, false}},
      {{usage::kEscape, false, 0, false}, {usage::kEscape, true, 30 * ms, true}, {usage::k1, false, 60 * ms, false}},
      {{usage::kEscape, false, 0, false}, {usage::kEscape, false, 30 * ms, true}, {usage::k1, false, 60 * ms, true}},
      {{usage::k1, false, 0, false}, {usage::k1, false, 10 * ms, false}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    EscPrefix esc;
    for (size_t j = 0; j < cases[i].size(); ++j) {
      const Press& p = cases[i][j];
      EXPECT_EQ(esc.Follows(p.code, p.repeat, p.ns), p.follows) << "case " << i << ", key " << j;
    }
  }
}

// The card's rate to the device's, in the blocks the audio callback asks for: a tone keeps its
// pitch exactly and its level, with little noise; what lies above the output's Nyquist
// frequency is not folded back audibly; silence stays exact zeros; and input and output keep
// the two rates' ratio over a long run.
std::vector<int16_t> Resample(Resampler& r, const std::vector<int16_t>& in, size_t& used, size_t frames) {
  std::vector<int16_t> out;
  while (out.size() + 1024 <= frames) {
    size_t need = r.InputFor(1024);
    if (used + need > in.size()) break;
    out.resize(out.size() + 1024);
    r.Run(&in[used], need, &out[out.size() - 1024], 1024);
    used += need;
  }
  return out;
}

TEST(Resampler, TonesKeepPitchAndLevelAndNothingFoldsBack) {
  constexpr int kIn = 49716, kOut = 48000;
  struct Case {
    double hz;
    double minSnrDb;  // against the ideal tone at the output rate (its level and phase fitted)
    double minGain, maxGain;
  };
  for (const Case& c : {Case{440, 80, 0.999, 1.001}, Case{5000, 80, 0.999, 1.001}, Case{15000, 80, 0.998, 1.002},
                        Case{24700, -1, 0, 0.001}}) {
    SCOPED_TRACE(c.hz);
    std::vector<int16_t> in(kIn);
    for (int i = 0; i < kIn; ++i) in[i] = static_cast<int16_t>(std::lrint(16000 * std::sin(2 * M_PI * c.hz * i / kIn)));
    Resampler r(kIn, kOut);
    size_t used = 0;
    std::vector<int16_t> out = Resample(r, in, used, kOut);
    ASSERT_GT(out.size(), 40000u);
    // Least squares fit of a*cos + b*sin at the tone's own frequency, past the start.
    double cc = 0, ss = 0, cs = 0, yc = 0, ys = 0;
    const size_t from = 1000, to = out.size() - 100;
    for (size_t i = from; i < to; ++i) {
      double t = 2 * M_PI * c.hz * i / kOut, co = std::cos(t), si = std::sin(t);
      cc += co * co, ss += si * si, cs += co * si, yc += out[i] * co, ys += out[i] * si;
    }
    double det = cc * ss - cs * cs, a = (yc * ss - ys * cs) / det, b = (ys * cc - yc * cs) / det;
    double err = 0, power = 0, loud = 0;
    for (size_t i = from; i < to; ++i) {
      double t = 2 * M_PI * c.hz * i / kOut, m = a * std::cos(t) + b * std::sin(t);
      err += (out[i] - m) * (out[i] - m), power += m * m, loud += double(out[i]) * out[i];
    }
    double gain = std::sqrt(a * a + b * b) / 16000;
    if (c.minSnrDb > 0) {
      EXPECT_GT(10 * std::log10(power / err), c.minSnrDb);
      EXPECT_GE(gain, c.minGain);
      EXPECT_LE(gain, c.maxGain);
    } else {  // above the output's Nyquist frequency: whatever comes out is far below the tone
      EXPECT_LT(20 * std::log10(std::sqrt(loud / (to - from)) / (16000 / std::sqrt(2.0))), -55);
    }
  }
}

TEST(Resampler, SilenceIsExactAndTheRatesRatioHolds) {
  for (int out : {48000, 44100, 96000}) {
    SCOPED_TRACE(out);
    Resampler r(49716, out);
    std::vector<int16_t> in(49716 * 10, 0);
    in[100] = 20000;  // one click, then ten seconds of silence
    size_t used = 0;
    std::vector<int16_t> got = Resample(r, in, used, static_cast<size_t>(out) * 9);
    EXPECT_GT(*std::max_element(got.begin(), got.begin() + 1000), 10000);  // the click came through
    for (size_t i = 1000; i < got.size(); ++i) ASSERT_EQ(got[i], 0) << i;
    // The input taken for the output made: the exact ratio, within a window's length.
    double expected = static_cast<double>(got.size()) * 49716 / out;
    EXPECT_NEAR(static_cast<double>(used), expected, Resampler::kTaps);
  }
}

TEST(SdlAudio, TicksRunBetweenSamplesAtTheTimersRate) {
  Pc pc;
  SdlAudio audio(pc);  // no device opened: Synthesize is the audio thread's work
  int ticks = 0;
  pc.timer.SetVector(8, [&] { ++ticks; });
  const uint16_t reload = 11932;  // 100 Hz
  pc.Out(port::kPitMode, 0x36);
  pc.Out(port::kPitChannel0, reload & 0xFF);
  pc.Out(port::kPitChannel0, reload >> 8);
  // The first tick comes a whole period after the rate is set, as the counter counts down.
  const double period = reload / 1193182.0;
  auto due = [&](int64_t samples) { return static_cast<int>(samples / double(opl2::kSampleRate) / period); };
  std::vector<int16_t> out(opl2::kSampleRate);
  audio.Synthesize(out.data(), out.size());
  EXPECT_EQ(ticks, due(opl2::kSampleRate));  // 99: the 100th falls just past the second
  // Rendered in odd pieces the ticks stay where they were.
  for (int i = 0; i < 100; ++i) audio.Synthesize(out.data(), 497);
  EXPECT_EQ(ticks, due(opl2::kSampleRate + 49700));
}

TEST(SdlAudio, RegisterWritesFromTheTickAreHeard) {
  Pc pc;
  SdlAudio audio(pc);
  auto opl = [&](uint8_t reg, uint8_t v) {
    pc.Out(0x388, reg);
    pc.Out(0x389, v);
  };
  bool started = false;
  pc.timer.SetVector(8, [&] {
    if (started) return;
    started = true;
    opl(0x20, 0x01), opl(0x23, 0x01), opl(0x40, 0x10), opl(0x43, 0x00);
    opl(0x60, 0xF0), opl(0x63, 0xF0), opl(0x80, 0x77), opl(0x83, 0x77);
    opl(0xA0, 0x98), opl(0xB0, 0x31);  // key on, about 440 Hz
  });
  std::vector<int16_t> out(8000);
  audio.Synthesize(out.data(), out.size());
  int peak = 0;
  for (int16_t s : out) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_TRUE(started);
  EXPECT_GT(peak, 1000);
}

// The volume scales the sound on an even-sounding curve: half way is a quarter of the level,
// 0 is silence.
TEST(SdlAudio, VolumeScalesTheLevel) {
  auto peakAt = [](int volume) {
    Pc pc;
    SdlAudio audio(pc);
    audio.SetVolume(volume);
    auto opl = [&](uint8_t reg, uint8_t v) {
      pc.Out(0x388, reg);
      pc.Out(0x389, v);
    };
    opl(0x20, 0x01), opl(0x23, 0x01), opl(0x40, 0x10), opl(0x43, 0x00);
    opl(0x60, 0xF0), opl(0x63, 0xF0), opl(0x80, 0x77), opl(0x83, 0x77);
    opl(0xA0, 0x98), opl(0xB0, 0x31);
    std::vector<int16_t> out(8000);
    audio.Synthesize(out.data(), out.size());
    int peak = 0;
    for (int16_t s : out) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
  };
  const int full = peakAt(100);
  ASSERT_GT(full, 1000);
  EXPECT_NEAR(peakAt(50), full / 4, 2);
  EXPECT_EQ(peakAt(0), 0);
  EXPECT_EQ(peakAt(250), full);  // held to 100
}

// A song stopped the way the engine stops it (tick unhooked, then every level to full
// attenuation and every key off) fades out instead of ending on a step; a started one fades in.
TEST(SdlAudio, SongsStartAndStopWithoutAStep) {
  Pc pc;
  SdlAudio audio(pc);
  auto opl = [&](uint8_t reg, uint8_t v) {
    pc.Out(0x388, reg);
    pc.Out(0x389, v);
  };
  auto largestStep = [](const std::vector<int16_t>& s, size_t from, size_t to) {
    int step = 0;
    for (size_t i = from + 1; i < to; ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
    return step;
  };
  // A steady square-ish tone, so its own steps are known.
  pc.timer.SetVector(8, [] {});  // the player hooks the tick...
  opl(0x01, 0x20);
  opl(0x20, 0x21), opl(0x23, 0x21), opl(0x40, 0x00), opl(0x43, 0x00), opl(0xE0, 0x00), opl(0xE3, 0x00);
  opl(0x60, 0xF0), opl(0x63, 0xF0), opl(0x80, 0x00), opl(0x83, 0x00), opl(0xC0, 0x01);
  opl(0xA0, 0x98), opl(0xB0, 0x31);  // ...and starts a note at once
  std::vector<int16_t> on(4000);
  audio.Synthesize(on.data(), on.size());
  int tone = largestStep(on, 2000, 4000);           // the tone's own largest sample-to-sample change
  EXPECT_LE(largestStep(on, 0, 1000), tone + 100);  // the start ramps in
  pc.timer.SetVector(8, pc.timer.GetVector(8));     // unhooked...
  for (int op = 0; op < 0x16; ++op) opl(static_cast<uint8_t>(0x40 + op), 0x3F);  // ...then silenced
  opl(0xB0, 0x00);
  std::vector<int16_t> off(4000);
  audio.Synthesize(off.data(), off.size());
  std::vector<int16_t> around(on.end() - 1000, on.end());  // the stop falls between the two
  around.insert(around.end(), off.begin(), off.end());
  EXPECT_LE(largestStep(around, 0, around.size()), tone + 100);
  EXPECT_LT(std::abs(off.back()), 200);
}

// A program that shows a picture and reports what the keyboard and mouse gave it.
struct Seen {
  std::vector<std::pair<uint8_t, uint8_t>> keys;
  uint16_t buttons = 0;
  int16_t mouseX = 0, mouseY = 0;
  bool closed = false;
};
Seen* gSeen = nullptr;  // the entry's only way back to the test

void PushKey(SDL_Scancode sc, uint16_t mod, bool down = true, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
  e.key.keysym.mod = mod;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  SDL_PushEvent(&e);
}

void PictureProgram(Pc& pc, const std::vector<std::string>&) {
  Seen& seen = *gSeen;
  pc.video.BiosSetMode(0x13);
  uint8_t* a000 = pc.video.SegmentA000();
  for (int i = 0; i < 320 * 200; ++i) a000[i] = static_cast<uint8_t>(i % 16);
  uint16_t b;
  pc.mouse.Reset(b);
  try {
    PushKey(SDL_SCANCODE_F3, KMOD_LCTRL);
    PushKey(SDL_SCANCODE_F10, KMOD_LALT);
    PushKey(SDL_SCANCODE_F11, 0);     // the host's: the program never sees it
    PushKey(SDL_SCANCODE_ESCAPE, 0);  // Esc then 1: two keys in the window
    PushKey(SDL_SCANCODE_1, 0);
    // A press after its release is a press, though SDL may call it a repeat (it does so under
    // X when the two come in one millisecond); a repeat with no release while keys wait is not.
    PushKey(SDL_SCANCODE_DOWN, 0);
    PushKey(SDL_SCANCODE_DOWN, 0, false);
    PushKey(SDL_SCANCODE_DOWN, 0, true, true);
    PushKey(SDL_SCANCODE_DOWN, 0, true, true);
    PushKey(SDL_SCANCODE_Q, 0);
    for (;;) {
      while (!pc.keyboard.KeyPressed()) {
      }
      uint8_t c = pc.keyboard.ReadKey();
      uint8_t s = c == 0 ? pc.keyboard.ReadKey() : 0;
      seen.keys.push_back({c, s});
      if (c == 'q') break;
    }
    int w, h;
    SDL_Window* window = SDL_GetWindowFromID(1);
    SDL_GetWindowSize(window, &w, &h);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = w / 2, e.button.y = h / 4;
    e.button.windowID = 1;
    SDL_PushEvent(&e);
    uint16_t buttons = 0;
    int16_t x, y;
    for (int i = 0; i < 1000 && !(buttons & 1); ++i) pc.mouse.GetStatus(buttons, x, y);
    seen.buttons = buttons, seen.mouseX = x, seen.mouseY = y;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    for (;;) pc.keyboard.KeyPressed();
  } catch (const CloseRequest&) {
    seen.closed = true;
    pc.Halt(7);
  }
}

TEST(SdlHost, RunsAProgramWithKeysMouseAndClose) {
  Seen seen;
  gSeen = &seen;
  Pc pc;
  std::string error;
  bool ran = false;
  WindowOptions options;
  options.scale = 1;
  ProgramResult r = RunInWindow(pc, &PictureProgram, {}, options, std::nullopt, error, ran);
  gSeen = nullptr;
  ASSERT_TRUE(ran) << error;
  EXPECT_EQ(r.exitCode, 7);
  EXPECT_TRUE(seen.closed);
  const std::vector<std::pair<uint8_t, uint8_t>> want = {{0, 96}, {0, 113}, {27, 0}, {'1', 0},
                                                         {0, 80}, {0, 80},  {'q', 0}};
  EXPECT_EQ(seen.keys, want);
  EXPECT_EQ(seen.buttons & 1, 1);
  // Half across the 320-wide picture is driver x 320; a quarter down is line 50.
  EXPECT_NEAR(seen.mouseX, 320, 2);
  EXPECT_NEAR(seen.mouseY, 50, 1);
}

void ScreenshotProgram(Pc& pc, const std::vector<std::string>&) {
  pc.video.BiosSetMode(0x13);
  pc.video.SegmentA000()[0] = 15;
  PushKey(SDL_SCANCODE_F12, 0);
  PushKey(SDL_SCANCODE_ESCAPE, 0);
  while (!pc.keyboard.KeyPressed()) {
  }
}

TEST(SdlHost, F12WritesNumberedScreenshotsIntoTheDosDirectory) {
  zvtest::TempDir dir;
  PcOptions po;
  po.dosDirectory = dir.path();
  for (int run = 0; run < 2; ++run) {
    Pc pc(po);
    std::string error;
    bool ran = false;
    WindowOptions options;
    options.scale = 1;
    options.sound = false;
    RunInWindow(pc, &ScreenshotProgram, {}, options, std::nullopt, error, ran);
    ASSERT_TRUE(ran) << error;
  }
  Frame shot;
  ASSERT_TRUE(ReadPng((dir.path() / "ZV17_000.PNG").string(), shot));
  EXPECT_EQ(shot.width, 320);
  EXPECT_EQ(shot.height, 200);
  EXPECT_EQ(shot.pixels[0] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "ZV17_001.PNG"));
}

// F12 says where the shot went, in the title for a while and then the title is the program's
// again; F11 and a resize are told to whoever remembers the window (host.conf), fullscreen off
// again as well, and the window is never smaller than the picture at its own size.
struct WindowSeen {
  std::string noticeTitle, laterTitle;
  std::vector<WindowOptions> told;
  int smallestW = 0, smallestH = 0;
};
WindowSeen* gWindow = nullptr;

void PollFor(Pc& pc, int64_t ns) {
  const int64_t until = pc.Now() + ns;
  while (pc.Now() < until) pc.keyboard.KeyPressed();
}

void WindowSettingsProgram(Pc& pc, const std::vector<std::string>&) {
  WindowSeen& seen = *gWindow;
  pc.video.BiosSetMode(0x13);
  SDL_Window* window = SDL_GetWindowFromID(1);
  PushKey(SDL_SCANCODE_F12, 0);
  const int64_t until = pc.Now() + 5'000'000'000;
  while (pc.Now() < until && std::string(SDL_GetWindowTitle(window)) == "Zentravolia 17") pc.keyboard.KeyPressed();
  seen.noticeTitle = SDL_GetWindowTitle(window);
  while (pc.Now() < until && std::string(SDL_GetWindowTitle(window)) != "Zentravolia 17") pc.keyboard.KeyPressed();
  seen.laterTitle = SDL_GetWindowTitle(window);
  PushKey(SDL_SCANCODE_F11, 0);
  PollFor(pc, 700'000'000);  // told once the window has settled
  PushKey(SDL_SCANCODE_F11, 0);
  PollFor(pc, 700'000'000);
  SDL_SetWindowSize(window, 300, 200);  // as a user drags the border
  PollFor(pc, 100'000'000);
  SDL_GetWindowSize(window, &seen.smallestW, &seen.smallestH);
  SDL_SetWindowSize(window, 900, 700);
  PollFor(pc, 100'000'000);  // told when the window closes
}

TEST(SdlHost, NoticesInTheTitleAndTheWindowRemembered) {
  zvtest::TempDir dir;
  PcOptions po;
  po.dosDirectory = dir.path();
  Pc pc(po);
  WindowSeen seen;
  gWindow = &seen;
  WindowOptions options;
  options.scale = 1;
  options.sound = false;
  options.changed = [&](const WindowOptions& now) { seen.told.push_back(now); };
  std::string error;
  bool ran = false;
  RunInWindow(pc, &WindowSettingsProgram, {}, options, std::nullopt, error, ran);
  gWindow = nullptr;
  ASSERT_TRUE(ran) << error;
  EXPECT_EQ(seen.noticeTitle, "Zentravolia 17 - screenshot saved to " + (dir / "ZV17_000.PNG").string());
  EXPECT_EQ(seen.laterTitle, "Zentravolia 17");
  ASSERT_EQ(seen.told.size(), 3u);
  EXPECT_TRUE(seen.told[0].fullscreen);
  EXPECT_FALSE(seen.told[1].fullscreen);
  EXPECT_EQ(seen.smallestW, 640);
  EXPECT_EQ(seen.smallestH, 480);
  EXPECT_FALSE(seen.told[2].fullscreen);
  EXPECT_EQ(seen.told[2].width, 900);
  EXPECT_EQ(seen.told[2].height, 700);
}

// Under a real X server (run with ZV_XVFB_TEST=1 under xvfb-run; xdotool types and clicks):
// real key presses and clicks reach the program, none is lost to a program that is busy when
// they come, and an idle screen costs next to no CPU.
struct RealInput {
  std::vector<std::pair<uint8_t, uint8_t>> keys;
  uint16_t buttons = 0;
  double idleCpuPercent = -1;
  int keyMoves = 0, clickMoves = 0;
  bool menuDone = false;
};
RealInput* gReal = nullptr;

double CpuSeconds() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string f;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i) {
    if (i == 14) utime = std::stol(f);
    if (i == 15) stime = std::stol(f);
  }
  return static_cast<double>(utime + stime) / sysconf(_SC_CLK_TCK);
}

// Real time passing without a poll, as a slow redraw spends it.
void Busy(int64_t ns) {
  auto until = std::chrono::steady_clock::now() + std::chrono::nanoseconds(ns);
  while (std::chrono::steady_clock::now() < until) {
  }
}

// A menu of four rows (a quarter of the 200 lines each) polled as the reader's menu is: keyboard,
// then the left button and a wait for its release. Each move of the highlight then keeps the
// program from polling for 40 ms, and the viewer's rule drops all but the newest waiting key,
// so input that comes meanwhile is lost unless the PC hands it over as a polling program needs.
void RealMenu(Pc& pc, RealInput& seen) {
  int sel = 0;
  int64_t giveUp = pc.Now() + 30'000'000'000;
  while (pc.Now() < giveUp) {
    if (pc.keyboard.KeyPressed()) {
      while (pc.keyboard.Waiting() > 1) pc.keyboard.BiosRead();
      uint8_t c = pc.keyboard.ReadKey();
      uint8_t scan = c == 0 ? pc.keyboard.ReadKey() : 0;
      if (c == 27) break;
      if (scan == key::kScanDown) {
        sel = (sel + 1) % 4;
        ++seen.keyMoves;
        Busy(40'000'000);
      }
    }
    uint16_t buttons;
    int16_t x, y;
    pc.mouse.GetStatus(buttons, x, y);
    if (buttons & 1) {
      int row = std::clamp(y / 50, 0, 3);
      while (buttons & 1) pc.mouse.GetStatus(buttons, x, y);
      if (row != sel) {
        sel = row;
        ++seen.clickMoves;
        Busy(40'000'000);
      }
    }
  }
  seen.menuDone = true;
}

void RealInputProgram(Pc& pc, const std::vector<std::string>&) {
  RealInput& seen = *gReal;
  pc.video.BiosSetMode(0x13);
  uint8_t* a000 = pc.video.SegmentA000();
  for (int i = 0; i < 320 * 200; ++i) a000[i] = static_cast<uint8_t>(i / 320);
  uint16_t b;
  pc.mouse.Reset(b);
  // An idle menu: polling the keyboard for three seconds of real time.
  int64_t until = pc.Now() + 3'000'000'000;
  double cpu0 = CpuSeconds();
  while (pc.Now() < until) pc.keyboard.KeyPressed();
  seen.idleCpuPercent = (CpuSeconds() - cpu0) / 3 * 100;
  if (std::system("(xdotool search --sync --name 'Zentravolia 17' windowfocus --sync; sleep 0.3;"
                  " xdotool key ctrl+F5 alt+F1 Escape; xdotool search --name 'Zentravolia 17' "
                  "mousemove --window %1 100 100 click 1) >/dev/null 2>&1 &") != 0)
    ADD_FAILURE() << "cannot start xdotool";
  int64_t keysBy = pc.Now() + 10'000'000'000;
  for (;;) {
    while (!pc.keyboard.KeyPressed()) {
      if (pc.Now() > keysBy) return;  // xdotool never got through
    }
    uint8_t c = pc.keyboard.ReadKey();
    seen.keys.push_back({c, c == 0 ? pc.keyboard.ReadKey() : uint8_t{0}});
    if (c == 27) break;
  }
  uint16_t oldMask;
  pc.mouse.SwapHandler(
      2, [&](uint16_t, uint16_t buttons, int16_t, int16_t) { seen.buttons |= buttons; }, oldMask);
  int64_t giveUp = pc.Now() + 5'000'000'000;
  while (!(seen.buttons & 1) && pc.Now() < giveUp) pc.keyboard.KeyPressed();
  pc.mouse.SwapHandler(0, nullptr, oldMask);
  // The window is 640x480 for the 320x200 picture: rows 1 and 2 at lines 25 and 75.
  std::string script = "(W=$(xdotool search --name 'Zentravolia 17' | head -1); sleep 0.2;";
  script += " xdotool key --delay 15";  // faster than the program takes them
  for (int i = 0; i < 20; ++i) script += " Down";
  script += "; sleep 1.5;";  // 20 moves of 40 ms each to take first
  for (int i = 0; i < 20; ++i) {
    script += " xdotool mousemove --window $W 320 " + std::to_string(i % 2 ? 60 : 180) +
              " mousedown 1 sleep 0.015 mouseup 1; sleep 0.06;";
  }
  // A press and its release in one batch, while the program is busy with the click before.
  script +=
      " xdotool mousemove --window $W 320 180 click 1 mousemove --window $W 320 60 mousedown 1 mouseup 1;"
      " sleep 0.3; xdotool key Escape) >/dev/null 2>&1 &";
  if (std::system(script.c_str()) != 0) ADD_FAILURE() << "cannot start xdotool";
  RealMenu(pc, seen);
}

TEST(SdlHost, RealKeysAndClicksUnderX) {
  const char* on = std::getenv("ZV_XVFB_TEST");
  if (!on || !*on)
    GTEST_SKIP() << "needs a real X server and xdotool: scripts/test.sh runs it under xvfb-run with ZV_XVFB_TEST=1";
  unsetenv("SDL_VIDEODRIVER");
  RealInput seen;
  gReal = &seen;
  Pc pc;
  std::string error;
  bool ran = false;
  WindowOptions options;
  options.scale = 1;
  options.sound = std::getenv("ZV_XVFB_SOUND") != nullptr;
  RunInWindow(pc, &RealInputProgram, {}, options, std::nullopt, error, ran);
  gReal = nullptr;
  ASSERT_TRUE(ran) << error;
  const std::vector<std::pair<uint8_t, uint8_t>> want = {{0, 98}, {0, 104}, {27, 0}};
  EXPECT_EQ(seen.keys, want);
  EXPECT_EQ(seen.buttons & 1, 1);
  EXPECT_TRUE(seen.menuDone);
  EXPECT_EQ(seen.keyMoves, 20);    // every Down, though each came while the program was busy
  EXPECT_EQ(seen.clickMoves, 22);  // 20 clicks of 15 ms, then two, one pressed and released at once
  // A figure to read, not a pass mark: the machine's load decides it as much as the program.
  std::printf("idle CPU: %.2f %% of a core\n", seen.idleCpuPercent);
}

// The two readers themselves in a window under a real X server, as a user meets them: taps (a
// press and its release in one go) and short clicks after the pointer rested on a menu row, a
// double click, bursts of key presses faster than a frame, and a key held down with the server's
// autorepeat. A watch on the program's own thread reads what the screen shows at every poll (the
// menu's highlighted row from the palette, the viewer's line from its status line); a thread of
// the test makes the input with xdotool and waits for the screen to answer.
struct ScreenWatch : TimedInput {
  std::function<void(Pc&)> look;
  std::atomic<bool> close{false};
  std::atomic<bool>* opened = nullptr;
  bool Step(Pc& pc) override {
    if (opened) opened->store(true);
    look(pc);
    if (close.exchange(false)) pc.RequestClose();
    return false;
  }
  int64_t NextDue() const override { return kNoDeadline; }
};

// What the watch saw last, and how often it changed.
struct Watched {
  std::atomic<int> value{0};
  std::atomic<int> changes{0};
  std::atomic<int64_t> changedAtNs{0};  // steady clock
  void See(int v) {
    if (v == value.load()) return;
    value.store(v);
    changedAtNs.store(std::chrono::steady_clock::now().time_since_epoch().count());
    changes.fetch_add(1);
  }
};

bool WaitFor(const std::function<bool()>& done, int ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void Xdotool(const std::string& args) {
  if (std::system(("timeout 20 xdotool " + args + " >/dev/null 2>&1").c_str()) != 0)
    ADD_FAILURE() << "xdotool " << args;
}

// Down held for 3 s with the server's autorepeat: what moved meanwhile and in the second after
// the release (the screen stops within a step of it).
void HoldDown(const Watched& w, int& moves, int& afterRelease) {
  const int from = w.changes.load();
  Xdotool("keydown Down");
  std::this_thread::sleep_for(std::chrono::seconds(3));
  Xdotool("keyup Down");
  const int atRelease = w.changes.load();
  moves = atRelease - from;
  std::this_thread::sleep_for(std::chrono::seconds(1));
  afterRelease = w.changes.load() - atRelease;
}

struct ReaderInWindow {
  zvtest::TempDir dir;
  std::optional<Pc> pc;
  ScreenWatch watch;
  std::atomic<bool> ended{false};
  ReaderInWindow() {
    std::filesystem::copy_file(std::filesystem::path(ZV_BUILD_DIR) / "issue" / "ZV17.DAT", dir / "ZV17.DAT");
    PcOptions o;
    o.dosDirectory = dir.path();
    o.clockSeed = 1;
    pc.emplace(o);
  }
  // Runs `entry` in a 1x window while `drive` makes the input on a thread of its own.
  void Run(ProgramEntry entry, std::vector<std::string> args, const std::function<void()>& drive) {
    pc->AttachTimedInput(&watch);
    std::atomic<bool> opened{false};
    watch.opened = &opened;
    std::thread driver([&] {
      // Only once the program polls in its window (a window that did not open ends the test).
      if (WaitFor([&] { return opened.load() || ended.load(); }, 20000) && !ended.load()) {
        Xdotool("search --sync --name 'Zentravolia 17' windowfocus --sync");
        drive();
      }
      watch.close.store(true);
    });
    WindowOptions options;
    options.scale = 1;
    options.sound = true;  // the audio clock runs the ticks: the host waits long between inputs
    std::string error;
    bool ran = false;
    RunInWindow(*pc, entry, args, options, std::nullopt, error, ran);
    ended.store(true);
    driver.join();
    EXPECT_TRUE(ran) << error;
  }
};

bool XvfbTest() { return std::getenv("ZV_XVFB_TEST") && *std::getenv("ZV_XVFB_TEST"); }

TEST(SdlHost, RealMenuTapsClicksAndKeysUnderX) {
  if (!XvfbTest()) GTEST_SKIP() << "needs a real X server and xdotool: scripts/test.sh runs it under xvfb-run";
  setenv("SDL_VIDEODRIVER", "x11", 1);  // no fallback to a driver without a window
  ReaderInWindow run;
  Watched row;  // the highlighted row of the menu (0: none)
  std::atomic<int> rowsShown{0};
  run.watch.look = [&](Pc& pc) {
    // The highlight is the one row bar whose colour differs from the others'.
    const uint8_t* dac = pc.video.Dac();
    auto colour = [&](int r) {
      return std::array<uint8_t, 3>{dac[3 * (230 + r)], dac[3 * (230 + r) + 1], dac[3 * (230 + r) + 2]};
    };
    int odd = 0, oddCount = 0;
    for (int r = 1; r <= 16; ++r) {
      int same = 0;
      for (int q = 1; q <= 16; ++q) same += colour(q) == colour(r);
      if (same == 1) odd = r, ++oddCount;
    }
    std::array<bool, 17> bars{};
    int shown = 0;
    if (pc.video.Mode() == VideoMode::Vbe640x400) {
      const uint8_t* page = pc.video.Vram() + pc.video.DisplayStart();
      for (int y = 72; y < 330; ++y)
        if (int v = page[y * 640 + 325]; v > 230 && v <= 246 && !bars[v - 230]) bars[v - 230] = true, ++shown;
    }
    rowsShown.store(shown);
    row.See(oddCount == 1 && shown > 0 ? odd : 0);
  };
  // Menu 1 has 8 rows, row r from line 136 + 16 (r - 1); the 640x400 picture fills the 640x480
  // window, 1.2 window lines a line.
  auto rowY = [](int r) { return std::to_string((136 + 16 * (r - 1) + 8) * 6 / 5); };
  int tapsChosen = 0, clicksChosen = 0, burstRows = -1, heldAfterRelease = -1, heldMoves = 0;
  bool doubleOpened = false;
  std::vector<double> keyMs;
  run.Run(&Zv17Main, {}, [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Xdotool("key space");  // past the title picture
    ASSERT_TRUE(WaitFor([&] { return rowsShown.load() == 8 && row.value.load() == 1; }, 10000)) << "no menu";
    auto chosen = [&](int r) { return WaitFor([&] { return row.value.load() == r; }, 3000); };
    for (int i = 0; i < 20; ++i) {
      const int r = i % 2 ? 2 : 3;
      Xdotool("search --name 'Zentravolia 17' mousemove --window %1 325 " + rowY(r));
      std::this_thread::sleep_for(std::chrono::seconds(1));  // the pointer rests
      Xdotool(i < 10 ? "click 1" : "mousedown 1 sleep 0.015 mouseup 1");
      if (chosen(r)) ++(i < 10 ? tapsChosen : clicksChosen);
      else
        std::fprintf(stderr, "press %d not chosen: row %d of %d lit, not %d\n", i, row.value.load(), rowsShown.load(),
                     r);
    }
    // A double click on row 4 opens its submenu (menu 3), then Esc comes back.
    Xdotool("search --name 'Zentravolia 17' mousemove --window %1 325 " + rowY(4));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Xdotool("click --repeat 2 --delay 80 1");
    doubleOpened = WaitFor([&] { return rowsShown.load() > 0 && rowsShown.load() != 8; }, 3000);
    Xdotool("key Escape");
    WaitFor([&] { return rowsShown.load() == 8 && row.value.load() == 4; }, 3000);
    // Home, then seven Down presses in one go, once the pointer has gone off the menu.
    Xdotool("search --name 'Zentravolia 17' mousemove --window %1 20 20 key Home");
    WaitFor([&] { return row.value.load() == 1; }, 3000);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const int before = row.changes.load();
    Xdotool("key --delay 0 Down Down Down Down Down Down Down");
    WaitFor([&] { return row.value.load() == 8; }, 3000);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    burstRows = row.value.load() == 8 ? row.changes.load() - before : -1;
    // Single Down presses after a rest: how soon the screen answers.
    for (int i = 0; i < 10; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      const int from = row.changes.load();
      auto t0 = std::chrono::steady_clock::now();
      Xdotool("key Down");
      if (WaitFor([&] { return row.changes.load() != from; }, 2000))
        keyMs.push_back((row.changedAtNs.load() - t0.time_since_epoch().count()) / 1e6);
    }
    HoldDown(row, heldMoves, heldAfterRelease);
  });
  EXPECT_EQ(tapsChosen, 10);
  EXPECT_EQ(clicksChosen, 10);
  EXPECT_TRUE(doubleOpened);
  EXPECT_EQ(burstRows, 7);
  EXPECT_GT(heldMoves, 20) << "the server's autorepeat moved the highlight";
  EXPECT_LE(heldAfterRelease, 1);
  std::sort(keyMs.begin(), keyMs.end());
  if (!keyMs.empty())
    std::printf(
        "taps %d/10, clicks %d/10, Down -> highlight (xdotool's start included): median %.1f ms, max %.1f ms; "
        "held 3 s: %d steps, %d after the release\n",
        tapsChosen, clicksChosen, keyMs[keyMs.size() / 2], keyMs.back(), heldMoves, heldAfterRelease);
}

TEST(SdlHost, RealTextViewerKeysUnderX) {
  if (!XvfbTest()) GTEST_SKIP() << "needs a real X server and xdotool: scripts/test.sh runs it under xvfb-run";
  setenv("SDL_VIDEODRIVER", "x11", 1);  // no fallback to a driver without a window
  ReaderInWindow run;
  Watched line;  // the viewer's top line from its status line (0: not in the viewer)
  run.watch.look = [&](Pc& pc) {
    const uint8_t* text = pc.video.TextSegment(0xB800) + 24 * 160;
    auto at = [&](int column) { return static_cast<char>(text[2 * (column - 1)]); };
    int n = 0;
    if (pc.video.Mode() == VideoMode::Text80x25 && at(59) == 'S' && at(60) == 'o' && at(61) == 'r' && at(62) == ':')
      for (int c = 63; c <= 67; ++c)
        if (at(c) >= '0' && at(c) <= '9') n = n * 10 + (at(c) - '0');
    line.See(n);
  };
  std::vector<int> moved;
  int heldAfterRelease = -1, heldMoves = 0;
  run.Run(&Zv17bMain, {"S", "V", "1"}, [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Xdotool("key space");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Xdotool("key Return");  // the first article
    ASSERT_TRUE(WaitFor([&] { return line.value.load() == 1; }, 10000)) << "no viewer";
    for (int burst = 0; burst < 5; ++burst) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      const int from = line.value.load();
      Xdotool("key --delay 0 Down Down Down Down Down Down Down");
      WaitFor([&] { return line.value.load() == from + 7; }, 3000);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      moved.push_back(line.value.load() - from);
    }
    Xdotool("key Home");
    WaitFor([&] { return line.value.load() == 1; }, 3000);
    HoldDown(line, heldMoves, heldAfterRelease);
  });
  EXPECT_EQ(moved, (std::vector<int>{7, 7, 7, 7, 7}));
  EXPECT_GT(heldMoves, 20);
  EXPECT_LE(heldAfterRelease, 1);
}

// Text mode in the window: a click on a cell reaches the mouse driver as that cell in its
// 8-pixel text coordinates, whether the window shows 9-dot or 8-dot cells.
int16_t gTextX = -1, gTextY = -1;

void TextClickProgram(Pc& pc, const std::vector<std::string>&) {
  pc.video.BiosSetMode(0x03);
  uint16_t present = 0;
  pc.mouse.Reset(present);
  int w, h;
  SDL_GetWindowSize(SDL_GetWindowFromID(1), &w, &h);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.x = (60 * w + w / 2) / 80, e.button.y = (12 * h + h / 2) / 25;  // column 61, row 13 from 1
  e.button.windowID = 1;
  SDL_PushEvent(&e);
  uint16_t buttons = 0;
  for (int i = 0; i < 1000 && !(buttons & 1); ++i) pc.mouse.GetStatus(buttons, gTextX, gTextY);
}

TEST(SdlHost, TextCellsKeepTheDriversCoordinatesInEitherLook) {
  for (TextCells cells : {TextCells::NineDot, TextCells::EightDot}) {
    SCOPED_TRACE(cells == TextCells::NineDot ? "9-dot" : "8-dot");
    Pc pc;
    std::string error;
    bool ran = false;
    WindowOptions options;
    options.scale = 1;
    options.sound = false;
    options.cells = cells;
    gTextX = gTextY = -1;
    RunInWindow(pc, &TextClickProgram, {}, options, std::nullopt, error, ran);
    ASSERT_TRUE(ran) << error;
    EXPECT_EQ(gTextX / 8, 60);
    EXPECT_EQ(gTextY / 8, 12);
  }
}
}  // namespace
}  // namespace zv
