#include "zvdat/lib/amd_render.h"

#include <bitset>
#include <stdexcept>

#include "music/opl_engine.h"
#include "pc/opl2/opl2.h"
#include "pc/pc.h"

namespace zvdat {

namespace {

struct ChipSink : zv::Opl2Sink {
  zv::opl2::Chip chip;
  ChipSink() { zv::opl2::Reset(chip); }
  void OplWrite(uint8_t reg, uint8_t value) override { zv::opl2::Write(chip, reg, value); }
};

// About 1.3 ms: a tick's writes land at most this early against the samples.
constexpr uint64_t kBlockSamples = 64;

// Renders until `seconds` have passed or `done` (asked after each block) says so; the samples
// rendered.
uint64_t Render(const std::vector<uint8_t>& module, double seconds, const std::function<void(std::span<const int16_t>)>& sink,
                const std::function<bool(const zv::PlayerWork&)>& done) {
  if (module.size() > zv::amd::kMaxModuleBytes) throw std::invalid_argument("module of 64 KB or more");
  zv::PcOptions options;
  options.dosDirectory = "/nonexistent";
  zv::Pc pc(options);
  ChipSink chip;
  pc.opl.AttachSink(&chip);
  zv::MusicEngine engine;
  std::vector<uint8_t> image = module;
  std::vector<uint8_t> work(zv::music::kWorkAreaBytes);
  zv::StartPlayer(pc, engine, image.data(), static_cast<uint32_t>(image.size()), work.data());

  const uint64_t total = static_cast<uint64_t>(seconds * zv::opl2::kSampleRate);
  const int64_t start = pc.Now();
  std::vector<int16_t> block(kBlockSamples);
  uint64_t rendered = 0;
  while (rendered < total) {
    uint64_t n = std::min<uint64_t>(kBlockSamples, total - rendered);
    pc.AdvanceTo(start + static_cast<int64_t>((rendered + n) * 1'000'000'000ULL / zv::opl2::kSampleRate));
    zv::opl2::Render(chip.chip, block.data(), n);
    sink({block.data(), n});
    rendered += n;
    if (done && done(*reinterpret_cast<const zv::PlayerWork*>(work.data()))) break;
  }
  zv::StopPlayer(pc, engine);
  return rendered;
}

}  // namespace

void RenderAmd(const std::vector<uint8_t>& module, double seconds,
               const std::function<void(std::span<const int16_t>)>& sink) {
  Render(module, seconds, sink, {});
}

double RenderAmdPass(const std::vector<uint8_t>& module, double maxSeconds,
                     const std::function<void(std::span<const int16_t>)>& sink) {
  std::bitset<256> played;
  int current = -1;
  uint64_t samples = Render(module, maxSeconds, sink, [&](const zv::PlayerWork& w) {
    if (w.orderPosition == current) return false;
    current = w.orderPosition;
    if (played[current]) return true;
    played[current] = true;
    return false;
  });
  return static_cast<double>(samples) / zv::opl2::kSampleRate;
}

}  // namespace zvdat
