// The envelope generator: attack, decay, sustain and release of one operator's attenuation. Its
// clock runs once a sample, after the sample is made: the clock of sample count u works out the
// attenuation of sample u from the registers written up to sample u - 1, so a write is heard on
// the envelope from the sample after its own.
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

// The envelope clock's count for the clock that works out sample `sample`.
inline uint32_t EnvelopeClock(uint32_t sample) { return sample - kEnvelopeClockOffset; }

// The attack rates from which a key-on starts at full level.
inline constexpr uint8_t kInstantAttack = 60;

inline bool EnvelopeSilent(const Operator& op) {
  return op.stage == EnvelopeStage::kRelease && op.envelope >= kMaxAttenuation && op.keyEdge == KeyEdge::kNone;
}

// Quirk: every change of stage but the key-off takes the chip one clock of its own, in which the
// attenuation stands still: the key-on, the attack's arrival at full level, the decay's at the
// sustain level.
inline bool HandOverDue(const Operator& op) {
  if (op.keyEdge != KeyEdge::kNone) return true;
  if (op.stage == EnvelopeStage::kAttack) return op.envelope == 0;
  return op.stage == EnvelopeStage::kDecay && op.envelope >= op.sustainAttenuation;
}

// Chooses the rate of the operator's stage; called whenever the stage, the envelope's position,
// a key or a rate register changes.
inline void SelectRate(Operator& op) {
  uint8_t rate = 0;
  switch (op.stage) {
    // Quirk: an attack rate of 60 or more reached in the middle of an attack holds the
    // attenuation where it is; only a key-on makes such a rate instant.
    case EnvelopeStage::kAttack: rate = op.attackEffective >= kInstantAttack ? 0 : op.attackEffective; break;
    case EnvelopeStage::kDecay: rate = op.decayEffective; break;
    // Without the sustain-hold bit the note goes on fading at the release rate while keyed.
    case EnvelopeStage::kSustain: rate = op.sustainHold ? 0 : op.releaseEffective; break;
    case EnvelopeStage::kRelease: rate = op.releaseEffective; break;
  }
  if (op.stage != EnvelopeStage::kAttack && op.envelope >= kMaxAttenuation) rate = 0;
  op.rate = rate;
  op.rateShift = kRates.shift[rate];
  op.handOver = HandOverDue(op);
  op.dueShift = op.handOver ? 0 : op.rateShift;
}

// A key edge of a channel's register write; the wave's restart is the channel's business.
inline void EnvelopeKeyEdge(Operator& op, KeyEdge edge) {
  op.keyEdge = edge;
  SelectRate(op);
}

// One step of the stage's rate on a clock that is due for it. The attack approaches full level
// exponentially: each step removes an eighth (times the step) of the attenuation still left, and
// at least one unit; decay and release are linear in decibels.
inline bool StepEnvelope(Operator& op, uint32_t clock) {
  int step = kRates.steps[op.rate][(clock >> op.rateShift) & 7];
  if (step == 0) return false;
  if (op.stage == EnvelopeStage::kAttack) {
    op.envelope = static_cast<uint16_t>(std::max(op.envelope + ((~op.envelope * step) >> 3), 0));
  } else {
    op.envelope = static_cast<uint16_t>(std::min(op.envelope + step, kMaxAttenuation));
  }
  SelectRate(op);
  return true;
}

// The clock of a stage change. Quirk: the key-off is seen a clock late, so the old stage still
// steps on the clock after the write, and the release from the next one.
inline void HandOver(Operator& op, uint32_t clock, int trailingZeros) {
  KeyEdge edge = op.keyEdge;
  op.keyEdge = KeyEdge::kNone;
  if (edge == KeyEdge::kOn) {
    // Quirk: a key-on starts the attack from whatever attenuation the operator has, also in the
    // middle of a release; the fastest attack rates jump straight to full level.
    op.stage = EnvelopeStage::kAttack;
    if (op.attackEffective >= kInstantAttack) op.envelope = 0;
  } else if (op.stage == EnvelopeStage::kAttack && op.envelope == 0) {
    op.stage = EnvelopeStage::kDecay;
  } else if (op.stage == EnvelopeStage::kDecay && op.envelope >= op.sustainAttenuation) {
    op.stage = EnvelopeStage::kSustain;
  } else if (edge == KeyEdge::kOff && trailingZeros >= op.rateShift) {
    StepEnvelope(op, clock);
  }
  if (edge == KeyEdge::kOff) op.stage = EnvelopeStage::kRelease;
  SelectRate(op);
}

// One envelope clock of the count `clock`, whose trailing zero count is `trailingZeros`; returns
// whether the operator changed. A rate 4g + L below 48 is due only on clocks with at least
// 12 - g trailing zeros, so each group of four rates is twice as fast as the one below. Most
// clocks are not due for most rates, which costs one comparison.
inline bool ClockEnvelope(Operator& op, uint32_t clock, int trailingZeros) {
  if (trailingZeros < op.dueShift) return false;
  if (op.handOver) {
    HandOver(op, clock, trailingZeros);
    return true;
  }
  return StepEnvelope(op, clock);
}

}  // namespace zv::opl2
