// The PC's one audio clock on a busy song: the reader's engine on the timer interrupt, every
// port access's bus time, catch-up rendering and the synthesiser, as zvdat wav and the window
// run them. "realtime_factor" is seconds of sound made per second of processor time.
#include <benchmark/benchmark.h>

#include <array>
#include <optional>
#include <vector>

#include "zvdat/lib/amd_render.h"
#include "zvdat/lib/amd_writer.h"

namespace {

// Nine channels, a new note on every row of each.
std::vector<uint8_t> BusySong() {
  zvdat::AmdSong song;
  song.instruments = {{"organ", {0x21, 0x10, 0xF0, 0x44, 0x00, 0x21, 0x08, 0xF0, 0x44, 0x00, 0x01}}};
  song.order = {0};
  std::array<uint16_t, 9> numbers{};
  for (int c = 0; c < 9; ++c) {
    std::array<std::optional<zvdat::AmdRow>, 64> rows{};
    for (int r = 0; r < 64; ++r) rows[r] = zvdat::AmdRow{uint8_t(1 + (r + c) % 12), uint8_t(2 + c % 5), 1, 0, 0};
    numbers[c] = uint16_t(c);
    song.tracks.emplace_back(uint16_t(c), zvdat::EncodeTrack(rows));
  }
  song.patterns = {numbers};
  return zvdat::BuildAmd(song);
}

void BM_AudioClockBusySong(benchmark::State& state) {
  constexpr double kSeconds = 60;
  std::vector<uint8_t> module = BusySong();
  for (auto _ : state) {
    zvdat::RenderAmd(module, kSeconds, [](std::span<const int16_t> s) { benchmark::DoNotOptimize(s.data()); });
  }
  state.counters["realtime_factor"] =
      benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AudioClockBusySong)->Unit(benchmark::kMillisecond);

}  // namespace
