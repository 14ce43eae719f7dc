// The synthesiser's exact output pinned by hashes of rendered register scripts, so that work on
// its speed cannot change a single sample unnoticed. The hashes were taken from the synthesiser
// whose physics the other tests check; a change of sound must change them knowingly.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pc/opl2/opl2.h"
#include "pc/opl2/voice.h"
#include "pc/opl2/write_log.h"

namespace zv::opl2 {
namespace {

// FNV-1a over the samples' little-endian bytes.
struct Hash {
  uint64_t value = 0xCBF29CE484222325ull;
  size_t samples = 0;
  size_t sounding = 0;  // nonzero samples: a pin of silence would prove nothing
  void Add(const int16_t* data, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      samples++;
      sounding += data[i] != 0;
      auto u = static_cast<uint16_t>(data[i]);
      for (int b = 0; b < 2; ++b) {
        value ^= (u >> (8 * b)) & 0xFF;
        value *= 0x100000001B3ull;
      }
    }
  }
};

struct Lcg {
  uint32_t state;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

// Five seconds of random writes to every register group (operator flags, levels, rates,
// waveforms, F-numbers with keys going on and off, feedback and connection, the chip-wide bits of
// 01h, 08h and BDh) at random moments, so that every path of the sample loop and the envelope is
// taken, also in the middle of the chip's 64-sample clock spans.
WriteLog RandomScript(uint32_t seed) {
  static constexpr uint8_t kOperatorGroups[] = {0x20, 0x40, 0x60, 0x80, 0xE0};
  Lcg rng{seed};
  WriteLog log;
  log.lengthSamples = 5 * kSampleRate;
  uint64_t sample = 0;
  while (true) {
    sample += rng.Next() % 900;
    if (sample >= log.lengthSamples) break;
    int writes = 1 + static_cast<int>(rng.Next() % 6);
    for (int w = 0; w < writes; ++w) {
      uint32_t kind = rng.Next() % 100;
      auto value = static_cast<uint8_t>(rng.Next());
      uint8_t reg = 0;
      if (kind < 55) {
        reg = static_cast<uint8_t>(kOperatorGroups[rng.Next() % 5] + rng.Next() % 0x16);
      } else if (kind < 85) {
        reg = static_cast<uint8_t>((rng.Next() & 1 ? 0xA0 : 0xB0) + rng.Next() % kChannels);
      } else if (kind < 93) {
        reg = static_cast<uint8_t>(0xC0 + rng.Next() % kChannels);
      } else if (kind < 96) {
        reg = 0xBD;
      } else if (kind < 98) {
        reg = 0x01;
      } else {
        reg = 0x08;
      }
      log.writes.push_back({sample, reg, value});
    }
  }
  return log;
}

Hash HashOfLog(const WriteLog& log, size_t chunk, uint32_t sampleCounter = 0) {
  LogPlayer player;
  StartLog(player, log);
  player.chip.sampleCounter = sampleCounter;
  std::vector<int16_t> buffer(chunk);
  Hash hash;
  size_t made = 0;
  while ((made = RenderLog(player, buffer.data(), buffer.size())) > 0) hash.Add(buffer.data(), made);
  return hash;
}

TEST(Opl2Output, RandomRegisterScriptsRenderExactlyAsPinned) {
  struct Case {
    uint32_t seed;
    uint64_t hash;
  };
  const Case cases[] = {
      {1, 16230514510981116333ull},
      {17, 15695269421677538011ull},
      {1993, 2116591564464507065ull},
  };
  for (const Case& c : cases) {
    WriteLog log = RandomScript(c.seed);
    // The chunk size of the caller never changes the sound.
    for (size_t chunk : {size_t{1}, size_t{37}, size_t{4096}}) {
      Hash hash = HashOfLog(log, chunk);
      EXPECT_EQ(hash.value, c.hash) << "seed " << c.seed << ", chunks of " << chunk;
      EXPECT_GT(hash.sounding, hash.samples / 2) << "seed " << c.seed;
    }
  }
}

// The sample counter, which is also the envelope clock, wraps after some 24 hours of sound. Every
// clock pattern repeats within 2^14 samples, so a script that runs across the wrap sounds as it
// does from a count with the same low bits.
TEST(Opl2Output, SampleCounterWrapRendersAsTheSameLowBits) {
  Hash acrossWrap = HashOfLog(RandomScript(17), 4096, 0xFFFFFF00u);
  Hash plain = HashOfLog(RandomScript(17), 4096, 0xFFFFFF00u & 0x3FFFu);
  EXPECT_EQ(acrossWrap.value, plain.value);
  EXPECT_GT(acrossWrap.sounding, acrossWrap.samples / 2);
}

// The benchmark's busy song for five seconds: nine channels sounding, new notes every 120 ms,
// slides and volume changes on every 50 Hz tick, deep tremolo and vibrato.
TEST(Opl2Output, BusySongRendersExactlyAsPinned) {
  const Voice voices[] = {
      {{0xE1, 0x1A, 0xF4, 0x35, 0x01}, {0xA1, 0x00, 0xF2, 0x25, 0x00}, 0x0C},
      {{0x62, 0x20, 0xC3, 0x46, 0x02}, {0x61, 0x02, 0xB3, 0x36, 0x00}, 0x01},
      {{0x01, 0x14, 0xF8, 0x77, 0x00}, {0x01, 0x00, 0xF6, 0x56, 0x03}, 0x0A},
  };
  constexpr int kTickSamples = kSampleRate / 50;
  Chip chip;
  Reset(chip);
  Write(chip, 0x01, 0x20);
  Write(chip, 0xBD, 0xC0);
  int pitch[kChannels] = {};
  std::vector<int16_t> buffer(kTickSamples);
  Hash hash;
  for (int t = 0; t < 5 * 50; ++t) {
    for (int c = 0; c < kChannels; ++c) {
      if (t % 6 == 0) {
        LoadVoice(chip, c, voices[(c + t / 6) % 3]);
        pitch[c] = 300 + ((c * 97 + t * 13) % 600);
        SetPitch(chip, c, 2 + (c % 5), pitch[c], false);
        KeyOn(chip, c, 2 + (c % 5), pitch[c]);
      } else {
        pitch[c] += (c & 1) ? 3 : -2;
        KeyOn(chip, c, 2 + (c % 5), pitch[c]);
        Write(chip, static_cast<uint8_t>(0x43 + kModulatorOffset[c]), static_cast<uint8_t>(t % 8));
      }
    }
    Render(chip, buffer.data(), buffer.size());
    hash.Add(buffer.data(), buffer.size());
  }
  EXPECT_EQ(hash.value, 6355103129794580742ull);
  EXPECT_GT(hash.sounding, hash.samples * 9 / 10);
}

}  // namespace
}  // namespace zv::opl2
