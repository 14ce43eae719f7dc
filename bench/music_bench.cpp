// The engine's tick with nine channels busy: a note start on every channel at speed 1.
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "music/opl_engine.h"
#include "pc/pc.h"
#include "zvdat/lib/amd_writer.h"

namespace {

// Builds a one-pattern song in memory, starts it and times PlayerTick called directly from the
// loop. Building, starting and stopping fall outside the timing.
void BM_PlayerTickNineNotes(benchmark::State& state) {
  zvdat::AmdSong song;
  song.instruments = {{"organ", {0x21, 0x10, 0xF0, 0x00, 0x00, 0x21, 0x08, 0xF0, 0x00, 0x00, 0x01}}};
  song.order = {0};
  std::array<uint16_t, 9> numbers{};
  for (int c = 0; c < 9; ++c) {
    std::array<std::optional<zvdat::AmdRow>, 64> rows{};
    // The first field cycles through 1 to 12, shifted by channel: row 63 of channel 8 gives 1 + 71
    // % 12 = 12. Only row 0 of channel 0 ends in 7 and 1.
    for (int r = 0; r < 64; ++r)
      rows[r] = zvdat::AmdRow{uint8_t(1 + (r + c) % 12), 4, 1, uint8_t(r == 0 && c == 0 ? 7 : 0),
                              uint8_t(r == 0 && c == 0 ? 1 : 37)};
    numbers[c] = uint16_t(c);
    song.tracks.emplace_back(uint16_t(c), zvdat::EncodeTrack(rows));
  }
  song.patterns = {numbers};
  std::vector<uint8_t> module = zvdat::BuildAmd(song);
  std::vector<uint8_t> work(zv::music::kWorkAreaBytes);
  zv::Pc pc;
  zv::MusicEngine engine;
  zv::StartPlayer(pc, engine, module.data(), uint32_t(module.size()), work.data());
  for (auto _ : state) zv::PlayerTick(pc, engine);
  zv::StopPlayer(pc, engine);
}
BENCHMARK(BM_PlayerTickNineNotes);

}  // namespace
