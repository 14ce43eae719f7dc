// The sample loop: operator outputs in the log domain, the two connections, the mix, and the
// chip-wide clocks (envelope, tremolo, vibrato) between samples.
#include <algorithm>
#include <bit>

#include "pc/opl2/envelope.h"
#include "pc/opl2/opl2.h"
#include "pc/opl2/registers.h"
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
  int attenuation[2];  // envelope, level and tremolo, shifted into the wave tables' log domain
  int h0, h1;          // the modulator's last two outputs
  int feedbackShift, feedbackMask, modulationMask, additiveMask;

  void UpdateAttenuation(int k) {
    attenuation[k] = std::min(op[k]->envelope + op[k]->levelAttenuation + tremolo[k], kMaxAttenuation) << 3;
  }
};

// One sample of an operator: the wave's log-sine value at the phase plus an offset (modulation
// or feedback), plus the attenuation, back through the exponent ROM: a signed level of up to
// about ±4,090, exactly 0 at full attenuation.
inline int OperatorOutput(const uint16_t* wave, uint32_t phase, int offset, int attenuation) {
  return kLinear[wave[((phase >> 9) + static_cast<uint32_t>(offset)) & 1023] + attenuation];
}

// Takes out the channels that have an operator not yet released to silence. The others give 0
// and are skipped: nothing of theirs matters before a key-on, which restarts the phase.
int StartRuns(Chip& chip, ChannelRun* runs) {
  int count = 0;
  for (int c = 0; c < kChannels; ++c) {
    Channel& ch = chip.channels[c];
    if (EnvelopeSilent(chip.operators[2 * c]) && EnvelopeSilent(chip.operators[2 * c + 1])) {
      ch.modulatorHistory = {0, 0};
      continue;
    }
    ChannelRun& r = runs[count++];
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
    r.modulationMask = ch.modulationMask;
    r.additiveMask = ch.additiveMask;
  }
  return count;
}

void FinishRuns(const ChannelRun* runs, int count) {
  for (int i = 0; i < count; ++i) {
    const ChannelRun& r = runs[i];
    r.op[0]->phase = r.phase[0];
    r.op[1]->phase = r.phase[1];
    r.channel->modulatorHistory = {static_cast<int16_t>(r.h0), static_cast<int16_t>(r.h1)};
  }
}

// The envelope ticks on odd sample counts, so on every second sample of a span starting at
// `first`; `counter` is the envelope counter before the span.
// The fewest trailing zeros that any operator of the runs needs for an envelope step: ticks with
// fewer change nothing and are passed over.
int DueShift(const ChannelRun* runs, int count) {
  int due = 255;
  for (int c = 0; c < count; ++c) due = std::min({due, int{runs[c].op[0]->rateShift}, int{runs[c].op[1]->rateShift}});
  return due;
}

void ClockEnvelopes(ChannelRun* runs, int count, uint32_t counter, int trailingZeros, int& due) {
  bool changed = false;
  for (int c = 0; c < count; ++c) {
    for (int k = 0; k < 2; ++k) {
      if (ClockEnvelope(*runs[c].op[k], counter, trailingZeros)) {
        runs[c].UpdateAttenuation(k);
        changed = true;
      }
    }
  }
  if (changed) due = DueShift(runs, count);  // a new stage may have a faster rate
}

void RenderSpan(ChannelRun* runs, int count, uint32_t first, uint32_t& counter, int16_t* out, int n) {
  int due = DueShift(runs, count);
  for (int i = 0; i < n; ++i) {
    if ((first + static_cast<uint32_t>(i)) & 1) {
      if (++counter == 0) counter = 1;  // a counter of 0 has no trailing-zero count
      int trailingZeros = std::countr_zero(counter);
      if (trailingZeros >= due) ClockEnvelopes(runs, count, counter, trailingZeros, due);
    }
    int sum = 0;
    for (int c = 0; c < count; ++c) {
      ChannelRun& r = runs[c];
      int feedback = ((r.h0 + r.h1) >> r.feedbackShift) & r.feedbackMask;
      int m = OperatorOutput(r.wave[0], r.phase[0], feedback, r.attenuation[0]);
      int k = OperatorOutput(r.wave[1], r.phase[1], m & r.modulationMask, r.attenuation[1]);
      r.phase[0] += r.step[0];
      r.phase[1] += r.step[1];
      r.h1 = r.h0;
      r.h0 = m;
      sum += k + (m & r.additiveMask);
    }
    out[i] = static_cast<int16_t>(std::clamp(sum, -32768, 32767));
  }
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
  for (const Operator& op : chip.operators)
    if (!EnvelopeSilent(op)) return false;
  return true;
}

void Render(Chip& chip, int16_t* out, size_t count) {
  ChannelRun runs[kChannels];
  while (count > 0) {
    int n = static_cast<int>(std::min<size_t>(count, kSpan - (chip.sampleCounter & (kSpan - 1))));
    int active = StartRuns(chip, runs);
    RenderSpan(runs, active, chip.sampleCounter, chip.envelopeCounter, out, n);
    FinishRuns(runs, active);
    EndSpan(chip, n);
    out += n;
    count -= static_cast<size_t>(n);
  }
}

}  // namespace zv::opl2
