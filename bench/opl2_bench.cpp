// Speed of the synthesiser on a busy song: nine channels all sounding, new notes every 120 ms,
// pitch slides and volume changes on every 50 Hz tick, tremolo and vibrato deep. The counter
// "realtime_factor" is seconds of sound made per second of processor time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "pc/opl2/opl2.h"
#include "pc/opl2/voice.h"

namespace {

using namespace zv::opl2;

constexpr int kSeconds = 60;
constexpr int kTickSamples = kSampleRate / 50;  // the music engine's tick
constexpr int kTicksPerRow = 6;                 // 120 ms

// A few instruments of the kinds songs use: FM with feedback, additive organ, percussive.
const Voice kVoices[] = {
    {{0xE1, 0x1A, 0xF4, 0x35, 0x01}, {0xA1, 0x00, 0xF2, 0x25, 0x00}, 0x0C},
    {{0x62, 0x20, 0xC3, 0x46, 0x02}, {0x61, 0x02, 0xB3, 0x36, 0x00}, 0x01},
    {{0x01, 0x14, 0xF8, 0x77, 0x00}, {0x01, 0x00, 0xF6, 0x56, 0x03}, 0x0A},
};

// Plays a minute of 50 Hz ticks, `tick` writing the registers of each, and counts the seconds
// of sound made per second.
template <typename Tick>
void PlaySong(benchmark::State& state, bool deep, Tick tick) {
  std::vector<int16_t> buffer(kTickSamples);
  for (auto _ : state) {
    Chip chip;
    Reset(chip);
    Write(chip, 0x01, 0x20);
    if (deep) Write(chip, 0xBD, 0xC0);  // deep tremolo and vibrato
    for (int t = 0; t < kSeconds * 50; ++t) {
      tick(chip, t);
      Render(chip, buffer.data(), buffer.size());
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  double secondsPerIteration = static_cast<double>(kSeconds) * 50 * kTickSamples / kSampleRate;
  state.counters["realtime_factor"] =
      benchmark::Counter(secondsPerIteration * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Opl2BusySong(benchmark::State& state) {
  int pitch[kChannels] = {};
  PlaySong(state, true, [&](Chip& chip, int t) {
    for (int c = 0; c < kChannels; ++c) {
      if (t % kTicksPerRow == 0) {
        LoadVoice(chip, c, kVoices[(c + t / kTicksPerRow) % 3]);
        pitch[c] = 300 + ((c * 97 + t * 13) % 600);
        SetPitch(chip, c, 2 + (c % 5), pitch[c], false);
        KeyOn(chip, c, 2 + (c % 5), pitch[c]);
      } else {
        pitch[c] += (c & 1) ? 3 : -2;  // slides write A0h/B0h with the key held
        KeyOn(chip, c, 2 + (c % 5), pitch[c]);
        Write(chip, static_cast<uint8_t>(0x43 + kModulatorOffset[c]), static_cast<uint8_t>(t % 8));
      }
    }
  });
}
BENCHMARK(BM_Opl2BusySong)->Unit(benchmark::kMillisecond);

// A sparse song, as the menu's songs mostly are: one new note a row on each of six channels in
// turn, the note before released slowly, three channels never played. Most channels spend most
// spans in a tail too attenuated to be heard or at rest, where the sample loop has a shortcut.
void BM_Opl2SparseSong(benchmark::State& state) {
  PlaySong(state, false, [](Chip& chip, int t) {
    if (t % kTicksPerRow != 0) return;
    int row = t / kTicksPerRow;
    int c = row % 6;
    KeyOff(chip, (c + 5) % 6);
    Voice voice = kVoices[row % 3];
    voice.modulator.sustainRelease = voice.carrier.sustainRelease = 0x54;
    LoadVoice(chip, c, voice);
    KeyOn(chip, c, 3 + row % 3, 340 + (row * 37) % 300);
  });
}
BENCHMARK(BM_Opl2SparseSong)->Unit(benchmark::kMillisecond);

// The envelope's worst case: nine channels struck on every row with feedback 7, whose attacks
// (rates 53-55), decays and releases (49-51) are due on every sample, the decays for some 800
// samples before the note is too quiet to be heard.
void BM_Opl2PercussiveSong(benchmark::State& state) {
  const Voice drum{{0x01, 0x00, 0xDC, 0xFC, 0x00}, {0x00, 0x00, 0xFC, 0xFC, 0x00}, 0x0E};
  PlaySong(state, false, [&](Chip& chip, int t) {
    if (t % kTicksPerRow != 0) return;
    for (int c = 0; c < kChannels; ++c) {
      LoadVoice(chip, c, drum);
      SetPitch(chip, c, 3 + c % 4, 400 + 37 * c, false);
      KeyOn(chip, c, 3 + c % 4, 400 + 37 * c);
    }
  });
}
BENCHMARK(BM_Opl2PercussiveSong)->Unit(benchmark::kMillisecond);

}  // namespace
