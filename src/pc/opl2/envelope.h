// The envelope generator: attack, decay, sustain and release of one operator's attenuation,
// clocked every second sample by the chip-wide envelope counter.
#pragma once
#include <algorithm>
#include <cstdint>

#include "pc/opl2/opl2.h"
#include "pc/opl2/tables.h"

namespace zv::opl2 {

// A register rate 1-15 becomes 4-63: four times the rate plus the key-scale offset. Rate 0
// stays 0, which never steps whatever the key.
inline uint8_t EffectiveRate(uint8_t rate, uint8_t keyScaleOffset) {
  if (rate == 0) return 0;
  return static_cast<uint8_t>(std::min(63, rate * 4 + keyScaleOffset));
}

// The attenuation step of a rate on the envelope tick `counter`, whose trailing zero count is
// `trailingZeros`. Rates below 48 step only on ticks with at least 11 - rate/4 trailing zeros, so
// each rate group is twice as fast as the one below; the bits above choose the 8-tick pattern.
inline int EnvelopeIncrement(int rate, uint32_t counter, int trailingZeros) {
  int group = rate >> 2;
  if (group == 0) return 0;
  if (group < 12) {
    int shift = 11 - group;
    if (trailingZeros < shift) return 0;
    return kSlowRateSteps[rate & 3][(counter >> shift) & 7];
  }
  if (group == 15) return 8;
  return kFastRateSteps[rate & 3][counter & 7] << (group - 12);
}

inline bool EnvelopeSilent(const Operator& op) {
  return op.stage == EnvelopeStage::kRelease && op.envelope >= kMaxAttenuation;
}

// Quirk: a key-on starts the attack from whatever attenuation the operator has, also in the
// middle of a release, and restarts the wave at phase 0. The fastest attack rates jump straight
// to full level.
inline void EnvelopeKeyOn(Operator& op) {
  op.phase = 0;
  op.stage = EnvelopeStage::kAttack;
  if (op.attackEffective >= 60) {
    op.envelope = 0;
    op.stage = EnvelopeStage::kDecay;
  }
}

inline void EnvelopeKeyOff(Operator& op) { op.stage = EnvelopeStage::kRelease; }

inline void ClockEnvelope(Operator& op, uint32_t counter, int trailingZeros) {
  int envelope = op.envelope;
  switch (op.stage) {
    case EnvelopeStage::kAttack: {
      int step = EnvelopeIncrement(op.attackEffective, counter, trailingZeros);
      // The attack approaches full level exponentially: each step removes an eighth (times the
      // step) of the attenuation still left, plus at least one unit.
      if (step != 0) envelope += (~envelope * step) >> 3;
      if (envelope <= 0) {
        envelope = 0;
        op.stage = EnvelopeStage::kDecay;
      }
      break;
    }
    case EnvelopeStage::kDecay:
      if (envelope < op.sustainAttenuation) {
        envelope += EnvelopeIncrement(op.decayEffective, counter, trailingZeros);
      }
      if (envelope >= op.sustainAttenuation) op.stage = EnvelopeStage::kSustain;
      break;
    case EnvelopeStage::kSustain:
      // Without the sustain-hold bit the note goes on fading at the release rate while keyed.
      if (op.sustainHold) break;
      [[fallthrough]];
    case EnvelopeStage::kRelease:
      envelope += EnvelopeIncrement(op.releaseEffective, counter, trailingZeros);
      break;
  }
  op.envelope = static_cast<uint16_t>(std::min(envelope, kMaxAttenuation));
}

}  // namespace zv::opl2
