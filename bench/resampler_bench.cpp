// The window's audio callback's share of the resampling: 1,024 frames at 48 kHz from the card's
// 49,716 Hz, as each callback asks for them, on a loud tone and on silence (which is what the
// callback makes while nothing plays). Items are output frames.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "host/sdl/resampler.h"

namespace {

constexpr size_t kFrames = 1024;

void Resample(benchmark::State& state, bool loud) {
  constexpr int kIn = 49716;
  std::vector<int16_t> source(kIn);
  if (loud) {
    for (int i = 0; i < kIn; ++i)
      source[i] = static_cast<int16_t>(std::lrint(12000 * std::sin(2 * std::numbers::pi * 440.0 * i / kIn)));
  }
  zv::Resampler r(kIn, 48000);
  std::vector<int16_t> out(kFrames);
  size_t at = 0;
  for (auto _ : state) {
    size_t need = r.InputFor(kFrames);
    if (at + need > source.size()) at = 0;
    r.Run(source.data() + at, need, out.data(), kFrames);
    at += need;
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kFrames));
}

void BM_ResampleCallbackLoud(benchmark::State& state) { Resample(state, true); }
void BM_ResampleCallbackSilent(benchmark::State& state) { Resample(state, false); }
BENCHMARK(BM_ResampleCallbackLoud);
BENCHMARK(BM_ResampleCallbackSilent);

}  // namespace
