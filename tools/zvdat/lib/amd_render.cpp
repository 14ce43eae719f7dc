#include "zvdat/lib/amd_render.h"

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

}  // namespace

void RenderAmd(const std::vector<uint8_t>& module, double seconds,
               const std::function<void(std::span<const int16_t>)>& sink) {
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
  for (uint64_t done = 0; done < total;) {
    uint64_t n = std::min<uint64_t>(kBlockSamples, total - done);
    pc.AdvanceTo(start + static_cast<int64_t>((done + n) * 1'000'000'000ULL / zv::opl2::kSampleRate));
    zv::opl2::Render(chip.chip, block.data(), n);
    sink({block.data(), n});
    done += n;
  }
  zv::StopPlayer(pc, engine);
}

}  // namespace zvdat
