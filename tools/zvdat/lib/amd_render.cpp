#include "zvdat/lib/amd_render.h"

#include <algorithm>
#include <stdexcept>

#include "music/opl_engine.h"
#include "pc/opl2/opl2.h"
#include "pc/pc.h"

namespace zvdat {

namespace {

constexpr size_t kBlockSamples = 4096;  // how much is handed to the sink at a time

}  // namespace

uint64_t RenderAmd(const std::vector<uint8_t>& module, double seconds,
                   const std::function<void(std::span<const int16_t>)>& sink, const AmdRenderObserver& observer) {
  if (module.size() > zv::amd::kMaxModuleBytes) throw std::invalid_argument("module of 64 KB or more");
  zv::PcOptions options;
  options.dosDirectory = "/nonexistent";
  zv::Pc pc(options);
  pc.SetTicksFromAudio(true);  // the PC's one audio clock runs the ticks between the samples
  zv::MusicEngine engine;
  std::vector<uint8_t> image = module;
  std::vector<uint8_t> work(zv::music::kWorkAreaBytes);
  bool wrapped = false;
  uint64_t wrapSample = 0;
  int last = -1;  // order position and row of the row played last
  if (observer.write) pc.audio.SetWriteTap(observer.write);
  zv::StartPlayer(pc, engine, image.data(), static_cast<uint32_t>(image.size()), work.data());
  // The engine's tick, watched: a tick whose counter runs out plays the row the work area
  // points at (a jump or the wrap already moved it there).
  zv::InterruptHandler engineTick = pc.timer.GetVector(8);
  pc.timer.SetVector(8, [&] {
    const zv::PlayerWork* w = engine.work;
    if (engine.playing && w && w->tickCounter == 1) {
      // Where the row's writes are heard from: its time, or the next sample still to be made.
      const uint64_t sample = std::max(zv::Opl2Audio::SampleAt(pc.Now()), pc.audio.Made());
      const int at = w->orderPosition << 8 | w->row;
      if (last >= 0 && at <= last && !wrapped) {
        wrapped = true;
        wrapSample = sample;
        if (observer.wrap) observer.wrap(sample);
      }
      last = at;
      if (observer.row) observer.row(sample, w->orderPosition, w->row);
    }
    engineTick();
  });

  const uint64_t total = static_cast<uint64_t>(seconds * zv::opl2::kSampleRate);
  std::vector<int16_t> block(kBlockSamples);
  uint64_t done = 0;
  while (done < total) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(kBlockSamples, total - done));
    pc.RenderAudio(block.data(), n);
    if (observer.stopAtWrap && wrapped) {
      size_t keep = static_cast<size_t>(std::min<uint64_t>(n, wrapSample > done ? wrapSample - done : 0));
      if (keep > 0) sink({block.data(), keep});
      done += keep;
      break;
    }
    sink({block.data(), n});
    done += n;
    if (observer.done && observer.done()) break;
  }
  pc.audio.SetWriteTap(nullptr);
  zv::StopPlayer(pc, engine);
  return done;
}

}  // namespace zvdat
