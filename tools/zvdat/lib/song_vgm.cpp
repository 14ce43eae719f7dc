#include "zvdat/lib/song_vgm.h"

#include <cstdio>
#include <map>

#include "pc/opl2/opl2.h"
#include "zvdat/lib/amd_render.h"

namespace zvdat {
namespace {

constexpr uint64_t kRate = zv::opl2::kSampleRate;
// A wrap this close after the time asked counts as at it: times are given to the hundredth.
constexpr uint64_t kSlack = kRate / 100;

std::string Seconds(uint64_t samples) {
  char s[32];
  std::snprintf(s, sizeof s, "%.2f s", static_cast<double>(samples) / kRate);
  return s;
}

}  // namespace

SongVgm RenderSongVgm(const std::vector<uint8_t>& module, double seconds, const zv::VgmTags& tags) {
  const uint64_t asked = static_cast<uint64_t>(seconds * kRate);
  zv::VgmWriter vgm;
  std::vector<zv::VgmWriter::Mark> wraps;
  std::map<int, zv::VgmWriter::Mark> firstPass;  // where each row of the first pass first played
  int target = -1;                               // the row the first wrap goes back to
  int last = -1;
  uint64_t made = 0;
  // The pass that ends the file: the last wrap by the time asked, else the first; the first only
  // when it played the row it returns to, else the second.
  auto endingPass = [&]() -> size_t {
    size_t k = 0;
    while (k < wraps.size() && wraps[k].chipSample <= asked + kSlack) ++k;
    if (k == 0) k = 1;
    if (k == 1 && !wraps.empty() && !firstPass.count(target)) k = 2;
    return k;
  };
  AmdRenderObserver watch;
  watch.write = [&](uint64_t sample, uint8_t reg, uint8_t value) { vgm.Write(sample, reg, value); };
  watch.row = [&](uint64_t sample, int position, int row) {
    zv::VgmWriter::Mark here = vgm.Here(sample);
    const int at = position << 8 | row;
    if (last >= 0 && at <= last) {
      wraps.push_back(here);
      if (target < 0) target = at;
    } else if (wraps.empty()) {
      firstPass.emplace(at, here);
    }
    last = at;
  };
  watch.done = [&] { return made >= asked + kSlack && !wraps.empty() && wraps.size() >= endingPass(); };
  RenderAmd(
      module, kSongVgmMostSeconds + 1, [&](std::span<const int16_t> s) { made += s.size(); }, watch);

  SongVgm out;
  if (wraps.empty()) {
    // No wrap in an hour: the time asked, as it plays, and no loop.
    zv::VgmWriter plain;
    out.lengthSamples = RenderAmd(module, seconds, [](std::span<const int16_t>) {},
                                  {[&](uint64_t s, uint8_t reg, uint8_t value) { plain.Write(s, reg, value); }});
    out.writes = plain.WriteCount();
    out.file = plain.Finish(out.lengthSamples, tags);
    out.note = "the song does not repeat within " + Seconds(static_cast<uint64_t>(kSongVgmMostSeconds) * kRate) +
               ": no loop point";
    return out;
  }
  const size_t k = std::min(endingPass(), wraps.size());
  const zv::VgmWriter::Mark& end = wraps[k - 1];
  const zv::VgmWriter::Mark& from = k == 1 ? firstPass.at(target) : wraps[k - 2];
  vgm.CutAt(end);
  vgm.LoopFrom(from);
  out.lengthSamples = end.chipSample;
  out.looped = true;
  out.loopFrom = from.chipSample;
  out.passes = static_cast<int>(k);
  out.writes = vgm.WriteCount();
  out.file = vgm.Finish(end.chipSample, tags);
  const std::string loop = "; the loop is " + (k == 1 ? std::string("the first pass") : "the last pass") + ", from " +
                           Seconds(from.chipSample);
  if (end.chipSample + kSlack < asked)
    out.note = "rendered " + std::to_string(k) + " passes, to " + Seconds(end.chipSample) +
               ", the song's last repeat before the " + Seconds(asked) + " asked" + loop;
  else if (end.chipSample > asked + kSlack && k == 1)
    out.note = "the song first repeats at " + Seconds(end.chipSample) + ", after the " + Seconds(asked) +
               " asked: rendered its whole first pass" + loop;
  else if (end.chipSample > asked + kSlack)
    out.note = "the first pass never plays the row the song goes back to: rendered two passes, to " +
               Seconds(end.chipSample) + loop;
  return out;
}

}  // namespace zvdat
