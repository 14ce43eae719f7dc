// The envelope generator: attack, decay, sustain and release of one operator's attenuation,
// clocked every second sample by the chip-wide envelope counter. The clock on sample s (odd)
// works from the counter value of the clock before and is heard from sample s + 1 on.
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

inline bool EnvelopeSilent(const Operator& op) {
  return op.stage == EnvelopeStage::kRelease && op.envelope >= kMaxAttenuation;
}

// Chooses the rate of the operator's stage; called whenever the stage, the envelope's position
// or a rate register changes. A decay that is already at its sustain level is over.
inline void SelectRate(Operator& op) {
  if (op.stage == EnvelopeStage::kDecay && op.envelope >= op.sustainAttenuation) op.stage = EnvelopeStage::kSustain;
  uint8_t rate = 0;
  switch (op.stage) {
    case EnvelopeStage::kAttack: rate = op.attackEffective; break;
    case EnvelopeStage::kDecay: rate = op.decayEffective; break;
    // Without the sustain-hold bit the note goes on fading at the release rate while keyed.
    case EnvelopeStage::kSustain: rate = op.sustainHold ? 0 : op.releaseEffective; break;
    case EnvelopeStage::kRelease: rate = op.releaseEffective; break;
  }
  if (op.stage != EnvelopeStage::kAttack && op.envelope >= kMaxAttenuation) rate = 0;
  // An attack at full level stays in the attack state for one more clock, whatever its rate.
  if (op.stage == EnvelopeStage::kAttack && op.envelope == 0) rate = 63;
  op.rate = rate;
  op.rateShift = kRates.shift[rate];
}

// Quirk: a key-on starts the attack from whatever attenuation the operator has, also in the
// middle of a release, and restarts the wave. It is applied after the sample of the write, so
// the wave of the next sample is already one step past phase 0. The fastest attack rates jump
// straight to full level.
inline void EnvelopeKeyOn(Operator& op) {
  op.phase = op.phaseStep;
  op.stage = EnvelopeStage::kAttack;
  if (op.attackEffective >= 60) op.envelope = 0;
  SelectRate(op);
}

// Attack rates 52-59 step on every sample, by half the step of their envelope clock pattern:
// once on the clock and once on the sample between clocks.
inline bool FastAttack(const Operator& op) {
  return op.stage == EnvelopeStage::kAttack && op.rate >= 52 && op.rate < 60;
}

// The attack approaches full level exponentially: each step removes an eighth (times the step)
// of the attenuation still left, and at least one unit.
inline void AttackStep(Operator& op, int step) {
  int envelope = op.envelope + ((~op.envelope * step) >> 3);
  op.envelope = static_cast<uint16_t>(std::max(envelope, 0));
  if (op.envelope == 0) SelectRate(op);
}

// The step of a fast attack on the sample between two envelope clocks, from the counter value
// of the clock before.
inline void FastAttackBetweenClocks(Operator& op, uint32_t counter) {
  AttackStep(op, kRates.steps[op.rate][counter & 7] >> 1);
}

inline void EnvelopeKeyOff(Operator& op) {
  op.stage = EnvelopeStage::kRelease;
  SelectRate(op);
}

// One envelope tick of the counter value `counter`, whose trailing zero count is
// `trailingZeros`; returns whether the attenuation changed. Rates below 48 are due only on
// ticks with at least 11 - rate/4 trailing zeros, so each group of four rates is twice as fast
// as the one below; the counter bits above choose the step from an 8-tick pattern. Most ticks
// are not due for most rates, which costs one comparison.
inline bool ClockEnvelope(Operator& op, uint32_t counter, int trailingZeros) {
  if (trailingZeros < op.rateShift) return false;
  if (op.stage == EnvelopeStage::kAttack && op.envelope == 0) {
    op.stage = EnvelopeStage::kDecay;
    SelectRate(op);
    return true;
  }
  int step = kRates.steps[op.rate][(counter >> op.rateShift) & 7];
  if (step == 0) return false;
  if (op.stage == EnvelopeStage::kAttack) {
    AttackStep(op, FastAttack(op) ? step >> 1 : step);
    return true;
  }
  // Decay, and release (also the unheld sustain), are linear in decibels.
  op.envelope = static_cast<uint16_t>(std::min(op.envelope + step, kMaxAttenuation));
  SelectRate(op);
  return true;
}

}  // namespace zv::opl2
