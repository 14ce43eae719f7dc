// The PC's devices: the banked window of the video card, the DAC and retrace, the BIOS
// keyboard buffer, the heap, the mouse driver, the OPL2 timers and its path to the sound.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "pc/pc.h"
#include "test_support.h"

namespace {

TEST(VideoCard, WindowAWritesLandAtPositionTimesGranularity) {
  for (uint16_t gran : {64, 16, 4, 1}) {
    zv::PcOptions o;
    o.winGranularityKb = gran;
    zv::Pc pc(o);
    ASSERT_EQ(pc.video.VbeSetMode(zv::vbe::kMode640x400), zv::vbe::kOk);
    for (uint16_t position : {0, 1, 7, 15}) {
      if (position * gran >= 1024 - 64) continue;  // past the card's 1 MiB
      ASSERT_EQ(pc.video.VbeSetWindow(0, position), zv::vbe::kOk);
      uint8_t* window = pc.video.SegmentA000();
      window[0] = 0x11;
      window[0xFFFF] = 0x22;
      uint32_t base = position * gran * 1024u;
      EXPECT_EQ(pc.video.Vram()[base], 0x11) << gran << " " << position;
      EXPECT_EQ(pc.video.Vram()[base + 0xFFFF], 0x22) << gran << " " << position;
    }
    // A window beyond the card's memory reaches nothing of it.
    pc.video.VbeSetWindow(0, static_cast<uint16_t>(1024 / gran));
    std::vector<uint8_t> before(pc.video.Vram(), pc.video.Vram() + zv::VideoCard::kVramBytes);
    pc.video.SegmentA000()[5] = 0x77;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), pc.video.Vram()));
  }
}

TEST(VideoCard, ModeInformationAndFailures) {
  zv::PcOptions o;
  o.winGranularityKb = 4;
  zv::Pc pc(o);
  uint8_t block[256];
  ASSERT_EQ(pc.video.VbeControllerInfo(block), zv::vbe::kOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 4), "VESA");
  ASSERT_EQ(pc.video.VbeModeInfo(0x100, block), zv::vbe::kOk);
  EXPECT_EQ(block[4] | block[5] << 8, 4);      // WinGranularity
  EXPECT_EQ(block[16] | block[17] << 8, 640);  // BytesPerScanLine
  EXPECT_NE(pc.video.VbeSetMode(0x105), zv::vbe::kOk);

  o.vesa = false;
  zv::Pc old(o);
  EXPECT_NE(old.video.VbeControllerInfo(block), zv::vbe::kOk);
  EXPECT_NE(old.video.VbeSetMode(0x100), zv::vbe::kOk);
  EXPECT_EQ(old.video.Mode(), zv::VideoMode::Text80x25);
}

TEST(VideoCard, SetModeClearsUnlessBit15AndDisplayStartMovesThePicture) {
  zv::Pc pc;
  pc.video.VbeSetMode(0x100);
  pc.video.SegmentA000()[100] = 9;
  pc.video.VbeSetMode(0x100 | zv::vbe::kKeepMemory);
  EXPECT_EQ(pc.video.Vram()[100], 9);
  pc.video.VbeSetMode(0x100);
  EXPECT_EQ(pc.video.Vram()[100], 0);
  pc.video.VbeSetDisplayStart(0, 400);
  EXPECT_EQ(pc.video.DisplayStart(), 400u * 640);
}

TEST(VideoCard, DacTakesSixBitTriplesThroughItsPorts) {
  zv::Pc pc;
  pc.Out(zv::port::kDacWriteIndex, 254);
  for (uint8_t v : {63, 0x7F, 1, 2, 3, 4}) pc.Out(zv::port::kDacData, v);
  const uint8_t* dac = pc.video.Dac();
  EXPECT_EQ(dac[254 * 3], 63);
  EXPECT_EQ(dac[254 * 3 + 1], 63);  // only six bits are kept
  EXPECT_EQ(dac[254 * 3 + 2], 1);
  EXPECT_EQ(dac[255 * 3], 2);
}

TEST(VideoCard, RetraceBitFollowsTheSeventyHertzClock) {
  zv::Pc pc;
  // A wait for the start of the retrace, as the programs do it, ends at a frame boundary.
  while (pc.In(zv::port::kInputStatus1) & 8) {
  }
  while (!(pc.In(zv::port::kInputStatus1) & 8)) {
  }
  EXPECT_EQ(pc.Now() % zv::VideoCard::kFrameNs, 0);
  int64_t first = pc.Now();
  while (pc.In(zv::port::kInputStatus1) & 8) {
  }
  while (!(pc.In(zv::port::kInputStatus1) & 8)) {
  }
  EXPECT_EQ(pc.Now() - first, zv::VideoCard::kFrameNs);
}

TEST(VideoCard, TextMemoryIsWhereTheAdapterHasIt) {
  for (bool mono : {false, true}) {
    zv::PcOptions o;
    o.monoAdapter = mono;
    zv::Pc pc(o);
    pc.video.TextSegment(0xB800)[0] = 0;
    pc.video.TextSegment(0xB000)[0] = 0;
    pc.console.Write("Z");
    EXPECT_EQ(pc.video.TextSegment(mono ? 0xB000 : 0xB800)[0], 'Z');
    EXPECT_NE(pc.video.TextSegment(mono ? 0xB800 : 0xB000)[0], 'Z');
  }
}

TEST(Keyboard, RingBufferHeadTailAndExtendedKeys) {
  zv::Pc pc;
  zv::Keyboard& k = pc.keyboard;
  EXPECT_EQ(k.Head(), 0x1E);
  EXPECT_EQ(k.Tail(), 0x1E);
  EXPECT_FALSE(k.KeyPressed());
  ASSERT_TRUE(k.Push('a', 30));
  ASSERT_TRUE(k.Push(0, 94));  // Ctrl-F1
  EXPECT_EQ(k.Tail(), 0x22);
  EXPECT_EQ(k.Waiting(), 2);
  EXPECT_EQ(k.ReadKey(), 'a');
  EXPECT_EQ(k.ReadKey(), 0);
  EXPECT_TRUE(k.KeyPressed());  // the scan code is still to come
  EXPECT_EQ(k.ReadKey(), 94);
  EXPECT_FALSE(k.KeyPressed());
  EXPECT_EQ(k.Head(), k.Tail());
}

TEST(Keyboard, FullBufferDropsKeysAndTheTailWraps) {
  zv::Pc pc;
  zv::Keyboard& k = pc.keyboard;
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(k.Push(static_cast<uint8_t>('a' + i), 0)) << i;
  EXPECT_FALSE(k.Push('z', 0));
  EXPECT_EQ(k.Waiting(), 15);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(k.ReadKey(), 'a' + i);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(k.Push('0', 0));
  EXPECT_LT(k.Tail(), k.Head());  // wrapped past 003Dh back to 001Eh
  EXPECT_EQ(k.Waiting(), 15);
  EXPECT_GE(k.Tail(), zv::Keyboard::kBufferStart);
  EXPECT_LT(k.Tail(), zv::Keyboard::kBufferEnd);
}

TEST(Heap, LargestFreeBlockIsReal) {
  zv::Heap h(1024);
  EXPECT_EQ(h.MaxAvail(), 1024u);
  uint8_t* a = h.Alloc(100);  // 104 with the granule
  uint8_t* b = h.Alloc(200);
  uint8_t* c = h.Alloc(100);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(h.MaxAvail(), 1024u - 104 - 200 - 104);
  h.Free(b, 200);
  EXPECT_EQ(h.MaxAvail(), 1024u - 104 - 200 - 104);  // the hole is smaller than the tail
  EXPECT_EQ(h.MemAvail(), 1024u - 208);
  h.Free(c, 100);
  EXPECT_EQ(h.MaxAvail(), 1024u - 104);  // hole and tail coalesce
  uint8_t* all = h.Alloc(h.MaxAvail());
  EXPECT_NE(all, nullptr);
  EXPECT_EQ(h.Alloc(1), nullptr);
  h.Free(all, 1024 - 104);
  h.Free(a, 100);
  EXPECT_EQ(h.MaxAvail(), 1024u);
  EXPECT_EQ(h.BlocksInUse(), 0u);
  EXPECT_THROW(h.Free(a, 100), std::logic_error);
}

TEST(Heap, FaultInjectionFailsTheNthAllocation) {
  zv::Heap h(4096);
  h.FailAllocationAt(3);
  EXPECT_NE(h.Alloc(8), nullptr);
  EXPECT_NE(h.Alloc(8), nullptr);
  EXPECT_EQ(h.Alloc(8), nullptr);
  EXPECT_NE(h.Alloc(8), nullptr);
}

TEST(MouseDriver, RangeHandlerAndButtons) {
  zv::Pc pc;
  uint16_t buttons;
  ASSERT_EQ(pc.mouse.Reset(buttons), 0xFFFF);
  pc.video.VbeSetMode(zv::vbe::kMode640x400);  // the host's pixels map to the driver by mode
  pc.mouse.SetRangeX(0, 2496);
  pc.mouse.SetRangeY(0, 1536);
  pc.mouse.SetMickeyRatio(4, 4);
  std::vector<std::pair<int, int>> moves;
  uint16_t oldMask;
  pc.mouse.SwapHandler(
      1,
      [&](uint16_t, uint16_t, int16_t x, int16_t y) {
        moves.push_back({x, y});
      },
      oldMask);
  pc.HostPointer(320, 200);
  pc.HostPointer(639, 399);  // beyond the range: held at its end
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0], (std::pair{1280, 800}));
  EXPECT_EQ(moves[1], (std::pair{2496, 1536}));
  pc.mouse.HostButton(0, true);
  int16_t x, y;
  pc.mouse.GetStatus(buttons, x, y);
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(moves.size(), 2u);  // button events are not in the mask

  zv::PcOptions o;
  o.mouse = false;
  zv::Pc none(o);
  EXPECT_EQ(none.mouse.Reset(buttons), 0);
}

// What the host delivers in one go reaches a polling program as if it had come slowly enough:
// every button change lasts kReadsPerChange reads before the next applies (a screen reads the
// status for each button in turn), and what followed it waits.
TEST(MouseDriver, EveryButtonChangeIsReadBeforeTheNext) {
  struct Event {
    char kind;  // 'p' press, 'r' release (left), 'm' move to x
    int x;
  };
  struct Case {
    const char* what;
    std::vector<Event> batch;
    std::vector<std::pair<uint16_t, int16_t>> states;  // buttons and x, as the reads see them change
  };
  const Case cases[] = {
      {"a click in one batch", {{'p', 0}, {'r', 0}}, {{1, 320}, {0, 320}}},
      {"a double click", {{'p', 0}, {'r', 0}, {'p', 0}, {'r', 0}}, {{1, 320}, {0, 320}, {1, 320}, {0, 320}}},
      {"a press, a move, a release", {{'p', 0}, {'m', 100}, {'r', 0}}, {{1, 320}, {0, 100}}},
      {"a move, then a click", {{'m', 100}, {'p', 0}, {'m', 200}, {'r', 0}}, {{1, 100}, {0, 200}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zv::Pc pc;
    uint16_t buttons;
    pc.mouse.Reset(buttons);
    for (const Event& e : c.batch) {
      if (e.kind == 'm') pc.mouse.HostMove(e.x, 100);
      else pc.mouse.HostButton(0, e.kind == 'p');
    }
    std::vector<std::pair<uint16_t, int16_t>> states;
    std::vector<int> lasted;
    for (int i = 0; i < 6 * zv::MouseDriver::kReadsPerChange; ++i) {
      int16_t x, y;
      pc.mouse.GetStatus(buttons, x, y);
      if (states.empty() || states.back() != std::pair{buttons, x}) states.push_back({buttons, x}), lasted.push_back(0);
      ++lasted.back();
    }
    EXPECT_EQ(states, c.states);
    for (size_t i = 0; i + 1 < lasted.size(); ++i) EXPECT_EQ(lasted[i], zv::MouseDriver::kReadsPerChange) << i;
  }
  // A handler that takes the press has seen it; a change nobody reads stops holding the rest back.
  zv::Pc pc;
  uint16_t buttons, oldMask;
  pc.mouse.Reset(buttons);
  std::vector<uint16_t> events;
  pc.mouse.SwapHandler(
      2 | 4, [&](uint16_t condition, uint16_t, int16_t, int16_t) { events.push_back(condition); }, oldMask);
  pc.mouse.HostButton(0, true);
  pc.mouse.HostButton(0, false);
  EXPECT_EQ(events, (std::vector<uint16_t>{2, 4}));
  pc.mouse.SwapHandler(0, nullptr, oldMask);
  pc.mouse.HostButton(1, true);
  pc.mouse.HostMove(0, 0);
  EXPECT_EQ(pc.mouse.X(), 320);  // held behind the unread press
  pc.AdvanceTo(pc.Now() + zv::MouseDriver::kUnseenHoldNs);
  pc.mouse.HostMove(10, 0);
  EXPECT_EQ(pc.mouse.X(), 10);
  EXPECT_EQ(pc.mouse.Buttons(), 2);
  // ... but the button changes still wait, in order, for a read: the pointer moves meanwhile.
  pc.mouse.HostButton(1, false);
  pc.mouse.HostMove(20, 0);
  EXPECT_EQ(pc.mouse.X(), 20);
  EXPECT_EQ(pc.mouse.Buttons(), 2);
  int16_t x, y;
  for (int i = 0; i <= zv::MouseDriver::kReadsPerChange; ++i) {
    pc.mouse.GetStatus(buttons, x, y);
    EXPECT_EQ(buttons, i < zv::MouseDriver::kReadsPerChange ? 2 : 0) << i;
    EXPECT_EQ(x, 20);
  }
}

TEST(Keyboard, HostKeysReachTheBufferOneAtATimeInOrder) {
  zv::Pc pc;
  for (int i = 0; i < 40; ++i) pc.keyboard.HostKey(static_cast<uint8_t>('a' + i % 26), 0);
  EXPECT_EQ(pc.keyboard.Waiting(), 1);
  EXPECT_EQ(pc.keyboard.Unread(), 40);
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(pc.keyboard.KeyPressed());
    EXPECT_EQ(pc.keyboard.ReadKey(), 'a' + i % 26);
  }
  EXPECT_EQ(pc.keyboard.Unread(), 0);
}

TEST(Opl2Port, TimerOneFlagsTheStatusAsTheDetectionExpects) {
  zv::Pc pc;
  auto w = [&](uint8_t reg, uint8_t v) {
    pc.Out(0x388, reg);
    pc.Out(0x389, v);
  };
  w(4, 0x60);
  w(4, 0x80);
  EXPECT_EQ(pc.In(0x388) & 0xE0, 0);
  w(2, 0xFF);
  w(4, 0x21);
  for (int i = 0; i < 200; ++i) pc.In(0x388);  // ~200 us of bus reads
  EXPECT_EQ(pc.In(0x388) & 0xE0, 0xC0);
  w(4, 0x60);
  w(4, 0x80);
  EXPECT_EQ(pc.In(0x388) & 0xE0, 0);

  zv::PcOptions o;
  o.adlib = false;
  zv::Pc none(o);
  EXPECT_EQ(none.In(0x388), 0xFF);
}

// The port alone on a board of the test's own: a register write reaches the card's sound from
// the sample of its data access's end on the audio clock, and from the next sample off it (the
// window's main thread while the audio thread runs the ticks).
struct TestBoard : zv::Clock, zv::IsaBus {
  int64_t now = 0;
  bool onAudioClock = true;
  std::recursive_mutex lock;
  int64_t Now() const override { return now; }
  int64_t InputTime() const override { return now; }
  void Idle(int64_t deadline) override { now = deadline == zv::kNoDeadline ? now + 1'000'000 : deadline; }
  std::unique_lock<std::recursive_mutex> AccessLock() override { return std::unique_lock(lock); }
  int64_t BusAccess(int64_t ns) override { return now += ns; }
  bool AccessOnAudioClock() const override { return onAudioClock; }
};

TEST(Opl2Port, AWriteIsHeardFromItsAccessOnTheAudioClockAndFromTheNextSampleOffIt) {
  struct Case {
    bool onAudioClock;
    uint64_t sample;  // expected: where the write of 0xB0 is heard
  };
  constexpr int64_t kStart = 10'000'000;  // 10 ms: sample 498 or so; 100 samples made
  const Case cases[] = {
      {true, zv::Opl2Audio::SampleAt(kStart + 2 * zv::Opl2Port::kBusAccessNs)},
      {false, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.onAudioClock ? "on the audio clock" : "off it");
    TestBoard board;
    board.now = kStart;
    board.onAudioClock = c.onAudioClock;
    zv::Opl2Audio audio;
    audio.SetTaken(true);
    audio.CatchUpTo(100);
    std::vector<std::pair<uint64_t, uint8_t>> heard;
    audio.SetWriteTap([&](uint64_t sample, uint8_t reg, uint8_t) { heard.push_back({sample, reg}); });
    zv::Opl2Port port(board, board, audio, true);
    port.Out(zv::port::kOplAddress, 0xB0);
    port.Out(zv::port::kOplData, 0x20);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, c.sample);
    EXPECT_EQ(heard[0].second, 0xB0);
    EXPECT_EQ(board.now, kStart + 2 * zv::Opl2Port::kBusAccessNs);  // each access charged to the bus
  }
}

TEST(Timer, ReloadSetsTheRateOfVectorEight) {
  zv::Pc pc;
  int ticks = 0;
  pc.timer.SetVector(8, [&] { ++ticks; });
  pc.Out(0x43, 0x36);
  pc.Out(0x40, 0x37);
  pc.Out(0x40, 0x5D);  // 5D37h: 50 Hz
  pc.AdvanceTo(pc.Now() + 1'000'000'000);
  EXPECT_NEAR(ticks, 50, 1);
  pc.Cli();
  int before = ticks;
  pc.AdvanceTo(pc.Now() + 100'000'000);
  EXPECT_EQ(ticks, before);  // no interrupts while they are disabled
  pc.Sti();
}

TEST(Dos, FilesByPlainNamesOnly) {
  zv::Pc pc;
  zv::Dos::Handle h;
  EXPECT_EQ(pc.dos.Open("../etc/passwd", zv::Dos::Access::Read, h), zv::doserr::kPathNotFound);
  EXPECT_EQ(pc.dos.Create("A/B.TXT", h), zv::doserr::kPathNotFound);
  EXPECT_EQ(pc.dos.Open("NOSUCH.XYZ", zv::Dos::Access::Read, h), zv::doserr::kFileNotFound);
}

// Long names (the damaged copies of settings files) are names too, never paths.
TEST(Dos, LongNamesAreNamesInTheDirectoryOnly) {
  zvtest::TempDir dir;
  zv::PcOptions o;
  o.dosDirectory = dir.path();
  zv::Pc pc(o);
  const struct {
    std::string name;
    bool valid;
  } cases[] = {
      {"ZV17.CFG.damaged", true},
      {"a b.c.d", true},
      {std::string(255, 'x'), true},
      {std::string(256, 'x'), false},
      {"../ZV17.CFG", false},
      {"sub/x", false},
      {"..", false},
      {".", false},
      {"x\\y", false},
      {"tab\tname", false},
      {"\xc3\xa1rv", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zv::Dos::Handle h;
    int rc = pc.dos.CreateLongName(c.name, h);
    EXPECT_EQ(rc == zv::doserr::kOk, c.valid);
    if (rc == zv::doserr::kOk) {
      pc.dos.Close(h);
      EXPECT_TRUE(std::filesystem::is_regular_file(dir / c.name));
      EXPECT_EQ(pc.dos.DeleteLongName(c.name), zv::doserr::kOk);
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
