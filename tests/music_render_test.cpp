// Offline rendering: the engine's ticks and the synthesiser meet in time.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "pc/opl2/opl2.h"
#include "zvdat/lib/amd_render.h"
#include "zvdat/lib/amd_writer.h"

namespace {

double Rms(const std::vector<int16_t>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / double(to - from));
}

TEST(MusicRender, SilenceUntilTheFirstRowThenTheNote) {
  zvdat::AmdSong song;
  song.instruments = {{"organ", {0x21, 0x10, 0xF0, 0x00, 0x00, 0x21, 0x08, 0xF0, 0x00, 0x00, 0x01}}};
  song.order = {0};
  song.patterns = {{}};
  std::array<std::optional<zvdat::AmdRow>, 64> rows{};
  rows[0] = zvdat::AmdRow{10, 4, 1, 0, 0};
  song.tracks = {{0, zvdat::EncodeTrack(rows)}};
  std::vector<int16_t> samples;
  zvdat::RenderAmd(zvdat::BuildAmd(song), 1.0,
                   [&](std::span<const int16_t> s) { samples.insert(samples.end(), s.begin(), s.end()); });
  ASSERT_EQ(samples.size(), size_t(zv::opl2::kSampleRate));
  // The first row sounds at the sixth tick, 120 ms in.
  size_t rowTick = zv::opl2::kSampleRate * 6 / 50;
  EXPECT_EQ(Rms(samples, 0, rowTick - 200), 0.0);
  EXPECT_GT(Rms(samples, rowTick + 2000, samples.size()), 500.0);
  // A4 = 440 Hz: count rising zero crossings over half a second.
  int crossings = 0;
  for (size_t i = samples.size() / 2; i + 1 < samples.size(); ++i) crossings += samples[i] < 0 && samples[i + 1] >= 0;
  EXPECT_NEAR(crossings, 220, 6);
}

}  // namespace
