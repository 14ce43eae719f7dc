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

void BM_Opl2BusySong(benchmark::State& state) {
  std::vector<int16_t> buffer(kTickSamples);
  for (auto _ : state) {
    Chip chip;
    Reset(chip);
    Write(chip, 0x01, 0x20);
    Write(chip, 0xBD, 0xC0);  // deep tremolo and vibrato
    int pitch[kChannels] = {};
    int ticks = kSeconds * 50;
    for (int t = 0; t < ticks; ++t) {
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
      Render(chip, buffer.data(), buffer.size());
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  double secondsPerIteration = static_cast<double>(kSeconds) * 50 * kTickSamples / kSampleRate;
  state.counters["realtime_factor"] = benchmark::Counter(
      secondsPerIteration * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Opl2BusySong)->Unit(benchmark::kMillisecond);

}  // namespace
