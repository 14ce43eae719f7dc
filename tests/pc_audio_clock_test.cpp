// The PC's one audio clock: the ISA bus time of the AdLib ports, the sample each register write
// is heard from, and the PC's clock following an offline render.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "music/opl_engine.h"
#include "pc/opl2/opl2.h"
#include "pc/pc.h"

namespace zv {
namespace {

struct Heard {
  uint64_t sample;
  uint8_t reg, value;
};

// A PC rendering offline (no host): the audio clock runs the ticks, the write tap listens.
struct OfflinePc {
  Pc pc;
  std::vector<Heard> heard;
  OfflinePc() {
    pc.SetTicksFromAudio(true);
    pc.audio.SetWriteTap([this](uint64_t s, uint8_t r, uint8_t v) { heard.push_back({s, r, v}); });
  }
  void Render(size_t count) {
    std::vector<int16_t> out(count);
    pc.RenderAudio(out.data(), count);
  }
};

// The engine's note start: the eleven voice registers, the level again, then F-number and key.
void NoteStart(Pc& pc) {
  const uint8_t regs[][2] = {{0x20, 0x01}, {0x23, 0x01}, {0x40, 0x10}, {0x43, 0x00}, {0x60, 0xF0}, {0x63, 0xF0},
                             {0x80, 0x77}, {0x83, 0x77}, {0xE0, 0x00}, {0xE3, 0x00}, {0xC0, 0x00}, {0x43, 0x00},
                             {0x40, 0x10}, {0xB0, 0x11}, {0xA0, 0x98}, {0xB0, 0x31}};
  for (const auto& r : regs) WriteOpl(pc, r[0], r[1]);
}

TEST(PcAudioClock, ANoteStartsWritesLandOnDistinctSamplesInOrder) {
  OfflinePc o;
  bool started = false;
  o.pc.timer.SetVector(8, [&] {
    if (!started) NoteStart(o.pc);
    started = true;
  });
  o.Render(4000);  // the first tick comes after one period of the BIOS's 18.2 Hz: sample 2731
  ASSERT_EQ(o.heard.size(), 16u);
  // Each write is 30 accesses (address, 6 reads, data, 22 reads) of 0.7 us: 21 us, 1.04 samples.
  const int64_t tick = Timer{}.PeriodNs();
  for (size_t i = 0; i < o.heard.size(); ++i) {
    int64_t at = tick + static_cast<int64_t>(i * 30 + 8) * Opl2Port::kBusAccessNs;  // its data access
    EXPECT_EQ(o.heard[i].sample, Opl2Audio::SampleAt(at)) << i;
    if (i > 0) {
      EXPECT_GT(o.heard[i].sample, o.heard[i - 1].sample) << i;
    }
  }
  EXPECT_EQ(o.heard.back().sample - o.heard.front().sample, 16u);  // 15 x 21 us
}

// A key-off and the key-on after it are two events a sample apart: the note is released for a
// sample and then restarts (the wave one step past phase 0), as on the card.
TEST(PcAudioClock, AKeyOffAndKeyOnPairIsTwoEvents) {
  OfflinePc o;
  int ticks = 0;
  o.pc.timer.SetVector(8, [&] {
    if (ticks == 0) NoteStart(o.pc);
    if (ticks == 1) {
      WriteOpl(o.pc, 0xB0, 0x11);
      WriteOpl(o.pc, 0xB0, 0x31);
    }
    ++ticks;
  });
  o.Render(8000);
  ASSERT_EQ(o.heard.size(), 18u);
  const Heard& off = o.heard[16];
  const Heard& on = o.heard[17];
  EXPECT_EQ(off.value, 0x11);
  EXPECT_EQ(on.value, 0x31);
  EXPECT_EQ(on.sample, off.sample + 1);
  EXPECT_EQ(o.pc.audio.Chip().operators[1].phase % o.pc.audio.Chip().operators[1].phaseStep, 0u);
}

// Outside an interrupt (headless runs, where the main thread runs the ticks) a write is heard
// from the first sample at or after the end of its data access on the PC's clock.
TEST(PcAudioClock, AMainThreadWriteIsHeardFromTheSampleOfItsTime) {
  Pc pc;
  std::vector<Heard> heard;
  std::vector<int16_t> made;
  pc.audio.SetSampleTap([&](std::span<const int16_t> s) { made.insert(made.end(), s.begin(), s.end()); });
  pc.audio.SetWriteTap([&](uint64_t s, uint8_t r, uint8_t v) { heard.push_back({s, r, v}); });
  pc.AdvanceTo(1'000'000);
  EXPECT_EQ(made.size(), 49716u / 1000 + 1);  // samples 0-49 are before 1 ms
  pc.Out(port::kOplAddress, 0x20);
  pc.Out(port::kOplData, 0x01);
  EXPECT_EQ(pc.Now(), 1'001'400);  // two accesses
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].sample, Opl2Audio::SampleAt(1'001'400));
  EXPECT_EQ(heard[0].sample, 50u);
  EXPECT_EQ(made.size(), 50u);
}

// Without a host the PC's clock follows the samples: one second of sound is one second.
TEST(PcAudioClock, AnOfflineRenderMovesThePcsClock) {
  OfflinePc o;
  int ticks = 0;
  o.pc.timer.SetVector(8, [&] { ++ticks; });
  o.Render(opl2::kSampleRate);
  EXPECT_EQ(o.pc.Now(), 1'000'000'000);
  EXPECT_EQ(ticks, 18);  // 18.2 Hz
  EXPECT_EQ(o.pc.audio.Made(), static_cast<uint64_t>(opl2::kSampleRate));
}

}  // namespace
}  // namespace zv
