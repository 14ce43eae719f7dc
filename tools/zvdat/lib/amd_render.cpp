/*
 * Sets up a PC and a music engine and pulls audio out in blocks; since the ticks run from the
 * audio clock, asking for samples is what moves the song on. A tap on the register writes reports
 * them to the observer and watches for the song going back. The tap is set before StartPlayer so
 * that the player's first writes are seen, and cleared before the locals it refers to go away.
 */
#include "zvdat/lib/amd_render.h"

#include <stdexcept>

#include "music/opl_engine.h"
#include "pc/opl2/opl2.h"
#include "pc/pc.h"

namespace zvdat {

namespace {

constexpr size_t kBlockSamples = 4096;  // how much is handed to the sink at a time

}  // namespace

void RenderAmd(const std::vector<uint8_t>& module, double seconds,
               const std::function<void(std::span<const int16_t>)>& sink, const AmdRenderObserver& observer) {
  if (module.size() > zv::amd::kMaxModuleBytes) throw std::invalid_argument("module of 64 KB or more");
  zv::PcOptions options;
  options.dosDirectory = "/nonexistent";
  zv::Pc pc(options);
  pc.SetTicksFromAudio(true);  // the PC's one audio clock runs the ticks between the samples
  zv::MusicEngine engine;
  // StartPlayer takes a writable pointer, so it gets a copy and the caller's module stays as it
  // is.
  std::vector<uint8_t> image = module;
  std::vector<uint8_t> work(zv::music::kWorkAreaBytes);
  bool wrapped = false;
  int last = -1;  // order position and row of the last write
  pc.audio.SetWriteTap([&](uint64_t sample, uint8_t reg, uint8_t value) {
    // Writes made before the engine has its work area are passed on below, but have no position to
    // compare.
    if (engine.work && !wrapped) {
      // One number that grows along the song: position 2, row 5 is 2 * 256 + 5 = 517. A smaller
      // value than the last means the song went back.
      int at = engine.work->orderPosition << 8 | engine.work->row;
      if (at < last && observer.wrap) {
        wrapped = true;
        observer.wrap(sample);
      }
      last = at;
    }
    if (observer.write) observer.write(sample, reg, value);
  });
  zv::StartPlayer(pc, engine, image.data(), static_cast<uint32_t>(image.size()), work.data());

  const uint64_t total = static_cast<uint64_t>(seconds * zv::opl2::kSampleRate);
  std::vector<int16_t> block(kBlockSamples);
  for (uint64_t done = 0; done < total;) {
    // The last block is cut short so that exactly `total` samples are made.
    size_t n = static_cast<size_t>(std::min<uint64_t>(kBlockSamples, total - done));
    pc.RenderAudio(block.data(), n);
    sink({block.data(), n});
    done += n;
  }
  pc.audio.SetWriteTap(nullptr);
  zv::StopPlayer(pc, engine);
}

}  // namespace zvdat
