#include "pc/opl2/registers.h"

#include <algorithm>

#include "pc/opl2/envelope.h"
#include "pc/opl2/tables.h"

namespace zv::opl2 {
namespace {

// Register bases of the operator and channel register groups.
constexpr uint8_t kRegTest = 0x01;
constexpr uint8_t kRegKeyboardSplit = 0x08;
constexpr uint8_t kRegOperatorFlags = 0x20;
constexpr uint8_t kRegLevels = 0x40;
constexpr uint8_t kRegAttackDecay = 0x60;
constexpr uint8_t kRegSustainRelease = 0x80;
constexpr uint8_t kRegFnumberLow = 0xA0;
constexpr uint8_t kRegKeyBlock = 0xB0;
constexpr uint8_t kRegRhythm = 0xBD;
constexpr uint8_t kRegFeedback = 0xC0;
constexpr uint8_t kRegWaveform = 0xE0;

constexpr uint8_t kWaveformEnableBit = 0x20;
constexpr uint8_t kNoteSelectBit = 0x40;
constexpr uint8_t kKeyOnBit = 0x20;

void RefreshAll(Chip& chip) {
  for (int c = 0; c < kChannels; ++c) RefreshChannel(chip, c);
}

void WriteOperator(Chip& chip, uint8_t base, int index, uint8_t value) {
  Operator& op = chip.operators[index];
  switch (base) {
    case kRegOperatorFlags:
      op.tremolo = value & 0x80;
      op.vibrato = value & 0x40;
      op.sustainHold = value & 0x20;
      op.keyScaleRate = value & 0x10;
      op.multiple = value & 0x0F;
      break;
    case kRegLevels:
      op.keyScaleLevel = value >> 6;
      op.totalLevel = value & 0x3F;
      break;
    case kRegAttackDecay:
      op.attackRate = value >> 4;
      op.decayRate = value & 0x0F;
      break;
    case kRegSustainRelease:
      op.sustainLevel = value >> 4;
      op.releaseRate = value & 0x0F;
      break;
    case kRegWaveform: op.waveformSelect = value & 0x03; break;
  }
  RefreshChannel(chip, index / 2);
}

void WriteKeyBlock(Chip& chip, int c, uint8_t value) {
  Channel& ch = chip.channels[c];
  ch.fnumber = static_cast<uint16_t>((ch.fnumber & 0xFF) | ((value & 0x03) << 8));
  ch.block = (value >> 2) & 0x07;
  bool keyOn = value & kKeyOnBit;
  RefreshChannel(chip, c);  // the new block and F-number are heard at once
  if (keyOn == ch.keyOn) return;
  ch.keyOn = keyOn;
  // The envelope generator sees the key once a sample: a key-off and a key-on of the same
  // sample restart the note, a key-on and a key-off of the same sample are never seen.
  KeyEdge edge = keyOn ? KeyEdge::kOn : ch.keySeen ? KeyEdge::kOff : KeyEdge::kNone;
  ch.keyOnPending = keyOn;  // the sample of the write still sounds the old wave
  EnvelopeKeyEdge(chip.operators[2 * c], edge);
  EnvelopeKeyEdge(chip.operators[2 * c + 1], edge);
}

}  // namespace

// The block shift comes before the halving, so the lowest F-number bit is lost only at block 0:
// 577 gives a base of 4,616 at block 4 but 288 at block 0.
uint32_t PhaseStep(int fnumber, int block, int multiple) {
  uint32_t base = (static_cast<uint32_t>(fnumber) << block) >> 1;
  return base * kMultipleTimesTwo[multiple] >> 1;
}

int VibratoOffset(int fnumber, int position, bool deep) {
  int full = fnumber >> (deep ? 7 : 8);
  switch (position & 7) {
    case 1:
    case 3: return full >> 1;
    case 2: return full;
    case 5:
    case 7: return -(full >> 1);
    case 6: return -full;
    default: return 0;
  }
}

int TremoloAttenuation(int position, bool deep) {
  int triangle = position < 105 ? position : 210 - position;  // 0-105 and back to 1
  return triangle >> (deep ? 2 : 4);                          // up to 26 (4.875 dB) or 6
}

int KeyScaleAttenuation(int fnumber, int block, int keyScaleLevel) {
  if (keyScaleLevel == 0) return 0;
  // Each block below 8 takes off 8 steps: a table value of 40 at block 4 leaves 8 steps, or 32
  // envelope units before the final shift. A result below zero means no attenuation.
  int steps = kKeyScaleLevel[fnumber >> 6] - 8 * (8 - block);  // 0.75 dB steps at 6 dB/octave
  if (steps <= 0) return 0;
  return (steps * 4) >> kKeyScaleShift[keyScaleLevel];
}

void RefreshChannel(Chip& chip, int c) {
  const Channel& ch = chip.channels[c];
  // The key code is 0-15: block 4 with F-number 580 gives 9, or 8 with noteSelect.
  int keyCode = (ch.block << 1) | ((ch.fnumber >> (chip.noteSelect ? 8 : 9)) & 1);
  int vibrato = VibratoOffset(ch.fnumber, chip.vibratoPosition, chip.vibratoDeep);
  int keyScale = 0;
  for (int i = 2 * c; i < 2 * c + 2; ++i) {
    Operator& op = chip.operators[i];
    // Quirk: with register 01h bit 5 clear every operator plays a sine, whatever E0h holds; the
    // stored selection comes back when the bit is set again.
    op.waveform = chip.waveformEnable ? op.waveformSelect : 0;
    // Key code 9 adds 9 to the scaled rate, or 2 without keyScaleRate, so attack rate 10 becomes
    // 49 or 42.
    uint8_t offset = static_cast<uint8_t>(op.keyScaleRate ? keyCode : keyCode >> 2);
    op.attackEffective = EffectiveRate(op.attackRate, offset);
    op.decayEffective = EffectiveRate(op.decayRate, offset);
    op.releaseEffective = EffectiveRate(op.releaseRate, offset);
    // Quirk: sustain level 15 is 93 dB, not 45: it stands for 31 steps of 3 dB.
    op.sustainAttenuation = static_cast<uint16_t>((op.sustainLevel == 15 ? 31 : op.sustainLevel) << 4);
    keyScale = KeyScaleAttenuation(ch.fnumber, ch.block, op.keyScaleLevel);
    op.levelAttenuation = static_cast<uint16_t>((op.totalLevel << 2) + keyScale);
    // Vibrato moves only the pitch; the key code and key scale level use the F-number as written.
    op.phaseStep = PhaseStep(ch.fnumber + (op.vibrato ? vibrato : 0), ch.block, op.multiple);
    // Must come last: it reads the effective rates and the sustain attenuation set above, and may
    // end a decay.
    SelectRate(op);
  }
}

void Reset(Chip& chip) {
  chip = Chip{};
  // RefreshAll leaves the feedback and connection fields alone, and the default feedbackShift of 0
  // is not the 9 that feedback 0 derives.
  for (int c = 0; c < kChannels; ++c) Write(chip, static_cast<uint8_t>(kRegFeedback + c), 0);
  RefreshAll(chip);
}

void Write(Chip& chip, uint8_t reg, uint8_t value) {
  switch (reg & 0xE0) {
    case 0x00:
      if (reg == kRegTest) {
        chip.waveformEnable = value & kWaveformEnableBit;
        RefreshAll(chip);
      } else if (reg == kRegKeyboardSplit) {
        chip.noteSelect = value & kNoteSelectBit;  // bit 7 (speech synthesis mode) is not modelled
        RefreshAll(chip);
      }
      return;  // 02h-04h are the timers, handled by the port device
    case kRegOperatorFlags:
    case kRegLevels:
    case kRegAttackDecay:
    case kRegSustainRelease:
    case kRegWaveform: {
      int8_t index = kOperatorAtOffset[reg & 0x1F];
      if (index >= 0) WriteOperator(chip, reg & 0xE0, index, value);
      return;
    }
    case kRegFnumberLow: {  // A0h-BFh
      int c = reg & 0x0F;
      if (reg == kRegRhythm) {
        // Quirk: the tremolo depth is heard from the sample after the write, the vibrato depth at once.
        if (chip.tremoloDeep != bool(value & 0x80)) chip.tremoloDepthPending = true;
        chip.tremoloDeep = value & 0x80;
        chip.vibratoDeep = value & 0x40;
        chip.rhythm = value & 0x3F;
        RefreshAll(chip);
      } else if (c < kChannels && (reg & 0xF0) == kRegFnumberLow) {
        Channel& ch = chip.channels[c];
        ch.fnumber = static_cast<uint16_t>((ch.fnumber & 0x300) | value);
        RefreshChannel(chip, c);
      } else if (c < kChannels && (reg & 0xF0) == kRegKeyBlock) {
        WriteKeyBlock(chip, c, value);
      }
      return;
    }
    case kRegFeedback: {  // C0h-DFh
      int c = reg & 0x1F;
      if (c < kChannels) {
        Channel& ch = chip.channels[c];
        ch.feedback = (value >> 1) & 0x07;
        ch.additive = value & 0x01;
        ch.feedbackShift = static_cast<int8_t>(9 - ch.feedback);
        ch.feedbackMask = static_cast<int8_t>(ch.feedback ? -1 : 0);
        ch.modulationMask = static_cast<int8_t>(ch.additive ? 0 : -1);
        ch.additiveMask = static_cast<int8_t>(ch.additive ? -1 : 0);
      }
      return;
    }
  }
}

}  // namespace zv::opl2
