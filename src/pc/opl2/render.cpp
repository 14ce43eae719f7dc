// The sample loop: operator outputs in the log domain, the two connections, the mix, and the
// chip-wide clocks (envelope, tremolo, vibrato) between samples.
#include <algorithm>
#include <bit>
#include <utility>

#include "pc/opl2/envelope.h"
#include "pc/opl2/opl2.h"
#include "pc/opl2/registers.h"
#include "pc/opl2/render.h"
#include "pc/opl2/tables.h"

namespace zv::opl2 {
namespace {

// Samples are made in spans that end where tremolo steps (every 64 samples; vibrato steps on
// every sixteenth of those boundaries). Within a span only the envelopes change, so the rest of
// each channel's state is taken out of the chip once, into a run the sample loop works on.
constexpr int kSpan = 64;

struct ChannelRun {
  Channel* channel;
  Operator* op[2];  // modulator, carrier
  const uint16_t* wave[2];
  uint32_t phase[2];
  uint32_t step[2];
  int tremolo[2];
  uint32_t attenuation[2];  // envelope, level and tremolo, shifted into the wave tables' log domain
  int h0, h1;               // the modulator's last two outputs
  int feedbackShift, feedbackMask, additiveMask;

  void UpdateAttenuation(int k) {
    attenuation[k] =
        static_cast<uint32_t>(std::min(op[k]->envelope + op[k]->levelAttenuation + tremolo[k], kMaxAttenuation) << 3);
  }
};

// One sample of an operator: the wave's log-sine value at the phase plus an offset (modulation
// or feedback), plus the attenuation, back through the exponent ROM: a signed level of up to
// about ±4,090, exactly 0 at full attenuation. The attenuation comes added to the exponent
// table's address, `linear`, which saves the sample loop an addition and a widening.
inline int OperatorOutput(const uint16_t* wave, const int16_t* linear, uint32_t phase, int offset) {
  return linear[wave[((phase >> 9) + static_cast<uint32_t>(offset)) & 1023]];
}

// Takes out every channel: a silent operator's phase runs on, and on the negative half of its
// wave it gives -1, which modulates and stays in the feedback history.
int StartRuns(Chip& chip, ChannelRun* runs) {
  for (int c = 0; c < kChannels; ++c) {
    Channel& ch = chip.channels[c];
    ChannelRun& r = runs[c];
    r.channel = &ch;
    for (int k = 0; k < 2; ++k) {
      Operator& op = chip.operators[2 * c + k];
      r.op[k] = &op;
      r.wave[k] = kWaves[op.waveform].data();
      r.phase[k] = op.phase;
      r.step[k] = op.phaseStep;
      r.tremolo[k] = op.tremolo ? chip.tremoloAttenuation : 0;
      r.UpdateAttenuation(k);
    }
    r.h0 = ch.modulatorHistory[0];
    r.h1 = ch.modulatorHistory[1];
    r.feedbackShift = ch.feedbackShift;
    r.feedbackMask = ch.feedbackMask;
    r.additiveMask = ch.additiveMask;
  }
  return kChannels;
}

void FinishRuns(const ChannelRun* runs, int count) {
  for (int i = 0; i < count; ++i) {
    const ChannelRun& r = runs[i];
    r.op[0]->phase = r.phase[0];
    r.op[1]->phase = r.phase[1];
    r.channel->modulatorHistory = {static_cast<int16_t>(r.h0), static_cast<int16_t>(r.h1)};
  }
}

// The envelope clocks of a span of n samples starting at sample count `first`: clock j, after
// sample j of the span, works out the attenuation of sample j + 1 (the last one that of the
// next span's first sample). Their counts run on by one.
struct SpanClocks {
  int count = 0;
  uint32_t first = 0;  // the count of clock 0

  uint32_t Count(int j) const { return first + static_cast<uint32_t>(j); }
  int TrailingZeros(int j) const { return std::countr_zero(Count(j)); }  // 32 for 0

  // The first clock from `from` on with at least `zeros` trailing zeros, or `count`: the next
  // multiple of 2^zeros.
  int NextDue(int from, int zeros) const {
    if (zeros >= 32 || from >= count) return count;
    uint32_t mask = (uint32_t{1} << zeros) - 1;
    return std::min(count, from + static_cast<int>((0u - Count(from)) & mask));
  }
};

SpanClocks ClocksOfSpan(uint32_t first, int n) { return {n, EnvelopeClock(first + 1)}; }

// Samples `from` to `to` of a group of channels of the same routing, added into `sum`, while
// their envelopes stand still. The connection and the presence of feedback are template
// parameters, so that the loop does only the arithmetic the routing needs; the channels of a
// group are interleaved because a channel with feedback waits on its own previous sample, and
// independent channels fill those waits.
template <bool kFeedback, bool kAdditive, size_t kGroup>
void RunSamples(ChannelRun* const* group, int* sum, int from, int to) {
  struct Lane {
    const uint16_t* wave0;
    const uint16_t* wave1;
    const int16_t* linear0;
    const int16_t* linear1;
    // Both phases in one word, the modulator's below: one addition steps both. Only bits 9-18
    // of a phase are ever heard, so the modulator's may start reduced below 2^19; then even the
    // fastest step (under 2^20) cannot carry it into the carrier's within a span's 64 samples.
    uint64_t phases, steps;
    int h0, h1, shift;
  };
  constexpr uint32_t kHeardPhase = (1u << 19) - 1;
  static_assert(uint64_t{kSpan} * (1u << 20) + kHeardPhase < (uint64_t{1} << 32));
  Lane lanes[kGroup];
  for (size_t g = 0; g < kGroup; ++g) {
    const ChannelRun& r = *group[g];
    lanes[g] = {r.wave[0],
                r.wave[1],
                kLinear.data() + r.attenuation[0],
                kLinear.data() + r.attenuation[1],
                (r.phase[0] & kHeardPhase) | uint64_t{r.phase[1]} << 32,
                r.step[0] | uint64_t{r.step[1]} << 32,
                r.h0,
                r.h1,
                r.feedbackShift};
  }
  auto channelSample = [](Lane& l) {
    int feedback = kFeedback ? (l.h0 + l.h1) >> l.shift : 0;
    int m = OperatorOutput(l.wave0, l.linear0, static_cast<uint32_t>(l.phases), feedback);
    int k = OperatorOutput(l.wave1, l.linear1, static_cast<uint32_t>(l.phases >> 32), kAdditive ? 0 : m);
    l.phases += l.steps;
    l.h1 = l.h0;
    l.h0 = m;
    return kAdditive ? k + m : k;
  };
  for (int i = from; i < to; ++i) {
    sum[i] += [&]<size_t... G>(std::index_sequence<G...>) { return (channelSample(lanes[G]) + ...); }
    (std::make_index_sequence<kGroup>{});
  }
  for (size_t g = 0; g < kGroup; ++g) {
    ChannelRun& r = *group[g];
    r.phase[0] = static_cast<uint32_t>(lanes[g].phases);
    r.phase[1] = static_cast<uint32_t>(lanes[g].phases >> 32);
    r.h0 = lanes[g].h0;
    r.h1 = lanes[g].h1;
  }
}

using SampleRunner = void (*)(ChannelRun* const*, int*, int, int);

template <bool kFeedback, bool kAdditive>
constexpr SampleRunner kRunners[] = {nullptr, RunSamples<kFeedback, kAdditive, 1>, RunSamples<kFeedback, kAdditive, 2>,
                                     RunSamples<kFeedback, kAdditive, 3>};
constexpr int kMaxGroup = 3;

int DueShift(ChannelRun* const* group, int size) {
  int due = 255;
  for (int g = 0; g < size; ++g) due = std::min({due, int{group[g]->op[0]->dueShift}, int{group[g]->op[1]->dueShift}});
  return due;
}

[[gnu::always_inline]] inline bool ClockGroup(ChannelRun* const* group, int size, uint32_t clock, int trailingZeros) {
  bool changed = false;
  for (int g = 0; g < size; ++g) {
    for (int k = 0; k < 2; ++k) {
      if (ClockEnvelope(*group[g]->op[k], clock, trailingZeros)) {
        group[g]->UpdateAttenuation(k);
        changed = true;
      }
    }
  }
  return changed;
}

// A group over a span: runs of samples between the envelope clocks that can change one of its
// operators (those with at least as many trailing zeros as the fastest of its rates needs).
void RenderGroup(ChannelRun* const* group, int size, SampleRunner run, const SpanClocks& clocks, int* sum, int n) {
  int due = DueShift(group, size);
  int position = 0;
  for (int j = clocks.NextDue(0, due); j < clocks.count; j = clocks.NextDue(j + 1, due)) {
    run(group, sum, position, j + 1);
    position = j + 1;
    // A new stage may have a faster rate.
    if (ClockGroup(group, size, clocks.Count(j), clocks.TrailingZeros(j))) due = DueShift(group, size);
  }
  run(group, sum, position, n);
}

// A quiet channel: both operators so attenuated that every level the exponent ROM can give is
// below one, and growing no louder within the span (no attack), with a history of such levels.
// Each operator then gives 0, or -1 on the negative half of a sine, so the channel's samples,
// phases and history follow from the phases' sign bits alone, without the tables.
bool Quiet(const ChannelRun& r) {
  for (int k = 0; k < 2; ++k) {
    if (r.op[k]->stage == EnvelopeStage::kAttack || r.attenuation[k] < kSilentLog) return false;
  }
  return (r.h0 == 0 || r.h0 == -1) && (r.h1 == 0 || r.h1 == -1);
}

// Calls f(a, b) for each run [a, b) of the samples i in [0, n) whose phase + i * step, modulo
// 2^periodBits, lies in [lo, hi): one call for each window the phases pass, found by division.
template <typename F>
void ForEachPhaseWindow(uint32_t phase, uint32_t step, int n, int periodBits, uint32_t lo, uint32_t hi, F f) {
  const uint64_t period = uint64_t{1} << periodBits;
  const uint64_t first = phase, last = first + uint64_t{step} * static_cast<uint64_t>(n - 1);
  if (step == 0) {
    uint64_t at = first & (period - 1);
    if (at >= lo && at < hi) f(0, n);
    return;
  }
  for (uint64_t base = first & ~(period - 1); base + lo <= last; base += period) {
    uint64_t a = base + lo, b = base + hi;
    if (b <= first) continue;
    int ia = a <= first ? 0 : static_cast<int>((a - first + step - 1) / step);
    int ib = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(n), (b - first + step - 1) / step));
    if (ia < ib) f(ia, ib);
  }
}

// Beyond this many sign changes in a run the sample-by-sample path is cheaper than the windows.
constexpr uint64_t kMaxQuietWindows = 16;

// The samples of a quiet channel, as RunSamples would make them, added into `steps`, the span's
// difference array of quiet channels (a run of -1 is a -1 where it starts and a +1 where it ends).
// Only the sine has a negative half, and an offset of 0 or -1 (the feedback (h0 + h1) >> shift of
// such a history, or the modulation) moves a wave index across the sign only from index 0 or 512.
// So unless feedback meets one of those two, the samples follow from the phases alone: the
// negative halves are runs found by division, and the modulation moves a carrier at index 0 or
// 512 back across its sign on the samples where the modulator gives -1. Phases wrap at 2^32
// here, which keeps the heard bits.
void RunQuietSamples(ChannelRun* const* group, int* steps, int from, int to) {
  ChannelRun& r = **group;
  const uint32_t p0 = r.phase[0], p1 = r.phase[1], s0 = r.step[0], s1 = r.step[1];
  const uint32_t sine0 = r.op[0]->waveform == 0, sine1 = r.op[1]->waveform == 0;
  const int modulationMask = ~r.additiveMask, additiveMask = r.additiveMask;
  const int n = to - from;
  if (n <= 0) return;
  int* d = steps + from;
  constexpr uint32_t kHalf = 1u << 18, kIndexZero = 1u << 9;  // phase units: a half wave, one wave index
  auto modulator = [&](int i) { return -static_cast<int>(((p0 + static_cast<uint32_t>(i) * s0) >> 18) & sine0); };
  bool edge = false;
  if (r.feedbackMask && sine0) ForEachPhaseWindow(p0, s0, n, 18, 0, kIndexZero, [&](int, int) { edge = true; });
  int h[2] = {r.h0, r.h1};
  if (edge || ((uint64_t{s0} + s1) * static_cast<uint64_t>(n) >> 18) > kMaxQuietWindows) {
    auto sample = [&](uint32_t index0, uint32_t phase1) {
      int m = -static_cast<int>((index0 >> 9) & sine0);
      int k = -static_cast<int>(((phase1 >> 9) + static_cast<uint32_t>(m & modulationMask)) >> 9 & sine1);
      h[1] = h[0], h[0] = m;
      return k + (m & additiveMask);
    };
    int previous = 0;
    for (int i = 0; i < n; ++i) {
      uint32_t phase0 = p0 + static_cast<uint32_t>(i) * s0, phase1 = p1 + static_cast<uint32_t>(i) * s1;
      int v = sample((phase0 >> 9) + static_cast<uint32_t>(edge ? h[0] | h[1] : 0), phase1);
      d[i] += v - previous;
      previous = v;
    }
    d[n] -= previous;
  } else {
    auto negative = [&](int a, int b) { d[a] -= 1, d[b] += 1; };
    if (sine1) ForEachPhaseWindow(p1, s1, n, 19, kHalf, 2 * kHalf, negative);
    if (sine0 && additiveMask) ForEachPhaseWindow(p0, s0, n, 19, kHalf, 2 * kHalf, negative);
    if (sine0 && sine1 && modulationMask) {
      ForEachPhaseWindow(p1, s1, n, 18, 0, kIndexZero, [&](int a, int b) {
        // Within one window the carrier stays at index 0 or at 512: 0 - 1 is negative, 512 - 1
        // positive. It changes where the modulator's negative half meets the window.
        int change = ((p1 + static_cast<uint32_t>(a) * s1) & kHalf) ? 1 : -1;
        ForEachPhaseWindow(p0 + static_cast<uint32_t>(a) * s0, s0, b - a, 19, kHalf, 2 * kHalf,
                           [&](int c, int e) { d[a + c] += change, d[a + e] -= change; });
      });
    }
    h[1] = n == 1 ? h[0] : modulator(n - 2), h[0] = modulator(n - 1);
  }
  r.phase[0] = p0 + static_cast<uint32_t>(n) * s0;
  r.phase[1] = p1 + static_cast<uint32_t>(n) * s1;
  r.h0 = h[0];
  r.h1 = h[1];
}

// A quiet channel over a span. Its envelopes can only attenuate it further within the span,
// which changes none of its samples, so the samples are made in one run and the clocks follow.
[[gnu::noinline]] void RenderQuiet(ChannelRun* run, const SpanClocks& clocks, int* steps, int n) {
  RunQuietSamples(&run, steps, 0, n);
  int due = DueShift(&run, 1);
  for (int j = clocks.NextDue(0, due); j < clocks.count; j = clocks.NextDue(j + 1, due)) {
    if (ClockGroup(&run, 1, clocks.Count(j), clocks.TrailingZeros(j))) due = DueShift(&run, 1);
  }
}

// Renders the channels of one routing in groups of up to kMaxGroup.
void RenderRouting(ChannelRun* const* channels, int count, const SampleRunner* runners, const SpanClocks& clocks,
                   int* sum, int n) {
  for (int first = 0; first < count; first += kMaxGroup) {
    int size = std::min(kMaxGroup, count - first);
    RenderGroup(channels + first, size, runners[size], clocks, sum, n);
  }
}

template <bool kQuietShortcut>
void RenderSpan(ChannelRun* runs, int count, uint32_t first, int16_t* out, int n) {
  SpanClocks clocks = ClocksOfSpan(first, n);
  int sum[kSpan] = {};
  int quietSteps[kSpan + 1] = {};  // the quiet channels' samples as differences
  bool quiet = false;
  // The channels by routing: feedback or not, FM or additive; quiet ones apart.
  ChannelRun* byRouting[4][kChannels];
  int routingCount[4] = {};
  for (int c = 0; c < count; ++c) {
    if (kQuietShortcut && Quiet(runs[c])) {
      RenderQuiet(&runs[c], clocks, quietSteps, n);
      quiet = true;
      continue;
    }
    int routing = (runs[c].feedbackMask ? 2 : 0) | (runs[c].additiveMask ? 1 : 0);
    byRouting[routing][routingCount[routing]++] = &runs[c];
  }
  static constexpr const SampleRunner* kRoutingRunners[4] = {kRunners<false, false>, kRunners<false, true>,
                                                             kRunners<true, false>, kRunners<true, true>};
  for (int routing = 0; routing < 4; ++routing)
    RenderRouting(byRouting[routing], routingCount[routing], kRoutingRunners[routing], clocks, sum, n);
  if (quiet) {
    for (int i = 0, level = 0; i < n; ++i) sum[i] += level += quietSteps[i];
  }
  for (int i = 0; i < n; ++i) out[i] = static_cast<int16_t>(std::clamp(sum[i], -32768, 32767));
}

// Advances the sample counter past a span; at its boundaries tremolo and vibrato step.
void EndSpan(Chip& chip, int n) {
  chip.sampleCounter += static_cast<uint32_t>(n);
  if ((chip.sampleCounter & 63) != 0) return;
  chip.tremoloPosition = static_cast<uint8_t>(chip.tremoloPosition == 209 ? 0 : chip.tremoloPosition + 1);
  chip.tremoloAttenuation = static_cast<uint8_t>(TremoloAttenuation(chip.tremoloPosition, chip.tremoloDeep));
  if ((chip.sampleCounter & 1023) != 0) return;
  chip.vibratoPosition = (chip.vibratoPosition + 1) & 7;
  for (int c = 0; c < kChannels; ++c) {
    if (chip.operators[2 * c].vibrato || chip.operators[2 * c + 1].vibrato) RefreshChannel(chip, c);
  }
}

}  // namespace

bool Silent(const Chip& chip) {
  for (int c = 0; c < kChannels; ++c) {
    const Channel& ch = chip.channels[c];
    if (ch.keyOnPending || ch.modulatorHistory[0] != 0 || ch.modulatorHistory[1] != 0) return false;
    for (int k = 0; k < 2; ++k) {
      const Operator& op = chip.operators[2 * c + k];
      if (!EnvelopeSilent(op) || op.phaseStep != 0 || (op.vibrato && ch.fnumber >= 128)) return false;
      if (op.waveform == 0 && (op.phase & (1u << 18))) return false;  // the sine's negative half
    }
  }
  return true;
}

namespace {

template <bool kQuietShortcut>
void RenderChip(Chip& chip, int16_t* out, size_t count) {
  ChannelRun runs[kChannels];
  while (count > 0) {
    int n = static_cast<int>(std::min<size_t>(count, kSpan - (chip.sampleCounter & (kSpan - 1))));
    bool keyOns = false;
    for (const Channel& ch : chip.channels) keyOns |= ch.keyOnPending;
    // The sample of a key-on's or a tremolo depth's write alone, then the new state.
    if (keyOns || chip.tremoloDepthPending) n = 1;
    if (Silent(chip)) {
      std::fill(out, out + n, int16_t{0});
    } else {
      int active = StartRuns(chip, runs);
      RenderSpan<kQuietShortcut>(runs, active, chip.sampleCounter, out, n);
      FinishRuns(runs, active);
    }
    for (int c = 0; c < kChannels; ++c) {
      Channel& ch = chip.channels[c];
      ch.keySeen = ch.keyOn;
      if (!ch.keyOnPending) continue;
      // Quirk: the wave restarts after the sample of the write, so the next sample is already
      // one step past phase 0.
      ch.keyOnPending = false;
      chip.operators[2 * c].phase = chip.operators[2 * c].phaseStep;
      chip.operators[2 * c + 1].phase = chip.operators[2 * c + 1].phaseStep;
    }
    if (chip.tremoloDepthPending) {
      chip.tremoloDepthPending = false;
      chip.tremoloAttenuation = static_cast<uint8_t>(TremoloAttenuation(chip.tremoloPosition, chip.tremoloDeep));
    }
    EndSpan(chip, n);
    out += n;
    count -= static_cast<size_t>(n);
  }
}

}  // namespace

void Render(Chip& chip, int16_t* out, size_t count) { RenderChip<true>(chip, out, count); }

void RenderWithoutQuietShortcut(Chip& chip, int16_t* out, size_t count) { RenderChip<false>(chip, out, count); }

}  // namespace zv::opl2
