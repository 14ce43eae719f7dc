// The YM3812's own arithmetic and timing, checked sample by sample: the complemented negative
// half, the envelope clock's phase, the tremolo triangle, key-on timing, the attack's extra clock
// at full level, the per-sample fast attacks and the silent operator's -1.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pc/opl2/opl2.h"
#include "pc/opl2/tables.h"
#include "pc/opl2/voice.h"

namespace zv::opl2 {
namespace {

// The sine at a wave index 0-1023 and an attenuation in envelope units, through the ROMs: the
// negative half is the complement of the positive value.
int Sine(int index, int attenuation) {
  index &= 1023;
  int p = index & 511;
  int log = kLogSine[(p & 256) ? (~p & 255) : (p & 255)] + attenuation * 8;
  int out = log >= kLinearLevels ? 0 : ((kExponent[~log & 0xFF] | 0x400) << 1) >> (log >> 8);
  return (index & 512) ? ~out : out;
}
int Peak(int attenuation) { return Sine(256, attenuation); }

Chip FreshChip() {
  Chip chip;
  Reset(chip);
  Write(chip, 0x01, 0x20);
  return chip;
}

std::vector<int16_t> Play(Chip& chip, size_t count) {
  std::vector<int16_t> out(count);
  Render(chip, out.data(), count);
  return out;
}

// A carrier alone (a half-sine modulator that never attacks gives 0 and modulates nothing).
Voice Carrier(uint8_t flags, uint8_t levels, uint8_t attackDecay, uint8_t sustainRelease) {
  Voice v;
  v.modulator = {0x01, 0x3F, 0x00, 0x0F, 0x01};
  v.carrier = {flags, levels, attackDecay, sustainRelease, 0x00};
  return v;
}

// Block 1, F-number 512, multiple 1: one wave index a sample, so sample k of a note keyed on
// before sample 0 is at index k.
constexpr int kIndexBlock = 1, kIndexFnumber = 512;

// A note keyed on at reset whose wave is then stopped at its peak (F-number 0 leaves the phase
// where it is): from sample 256 on every sample is the peak at the attenuation of the moment.
struct PeakProbe {
  Chip chip = FreshChip();
  std::vector<int16_t> samples;
  PeakProbe(uint8_t flags, uint8_t attackDecay, uint8_t sustainRelease, size_t count) {
    LoadVoice(chip, 0, Carrier(flags, 0x00, attackDecay, sustainRelease));
    KeyOn(chip, 0, kIndexBlock, kIndexFnumber);
    samples = Play(chip, 256);
    KeyOn(chip, 0, kIndexBlock, 0);  // key held: no new note
    std::vector<int16_t> rest = Play(chip, count - 256);
    samples.insert(samples.end(), rest.begin(), rest.end());
  }
};

TEST(Opl2ChipFacts, NegativeHalfIsTheComplementOfThePositive) {
  Chip chip = FreshChip();
  LoadVoice(chip, 0, Carrier(0x21, 0x00, 0xF0, 0x0F));
  KeyOn(chip, 0, kIndexBlock, kIndexFnumber);
  std::vector<int16_t> s = Play(chip, 1100);
  EXPECT_EQ(s[0], 0) << "the sample of the write";
  for (int k = 1; k < 1024; ++k) ASSERT_EQ(s[k], Sine(k, 0)) << k;
  for (int k = 1; k < 512; ++k) ASSERT_EQ(s[k + 512], -s[k] - 1) << k;
  EXPECT_EQ(s[512], -Sine(0, 0) - 1) << "index 512, the complement of index 0";
}

// A silent sine modulator runs on, gives -1 on its negative half, and so moves the carrier back
// one index there; with feedback the -1 stays in its history and keeps it negative one sample
// past the half's end.
TEST(Opl2ChipFacts, SilentModulatorsMinusOneModulatesAndFeedsBack) {
  for (int feedback : {0, 7}) {
    Chip chip = FreshChip();
    Voice v = Carrier(0x21, 0x00, 0xF0, 0x0F);
    v.modulator = {0x01, 0x3F, 0x00, 0x0F, 0x00};  // silent sine
    v.feedbackConnection = static_cast<uint8_t>(feedback << 1);
    LoadVoice(chip, 0, v);
    KeyOn(chip, 0, kIndexBlock, kIndexFnumber);
    std::vector<int16_t> s = Play(chip, 2100);
    int h0 = 0, h1 = 0;
    for (int k = 1; k < 2100; ++k) {
      int offset = feedback ? (h0 + h1) >> (9 - feedback) : 0;
      int m = ((k + offset) & 512) ? -1 : 0;
      h1 = h0;
      h0 = m;
      ASSERT_EQ(s[k], Sine(k + m, 0)) << "feedback " << feedback << ", sample " << k;
    }
    EXPECT_EQ(s[1024], feedback ? Sine(1023, 0) : Sine(0, 0));
  }
}

// The envelope clock of sample t counts t - 4 from reset. Rate 12 (DR 3) steps by 1 where that
// count is an odd multiple of 512: on samples 516 and 1540.
TEST(Opl2ChipFacts, EnvelopeStepFallsFourSamplesPastItsClockMultiple) {
  PeakProbe probe(0x21, 0xF3, 0xF0, 1600);
  const std::vector<int16_t>& s = probe.samples;
  for (int i = 257; i < 516; ++i) ASSERT_EQ(s[i], Peak(0)) << i;
  for (int i = 516; i < 1540; ++i) ASSERT_EQ(s[i], Peak(1)) << i;
  EXPECT_EQ(s[1540], Peak(2));
}

// The triangle rises 0-105 and falls as 210 - position, one step every 64 samples; deep tremolo
// is a quarter of it.
TEST(Opl2ChipFacts, TremoloFallsAs210MinusPosition) {
  Chip chip = FreshChip();
  Write(chip, 0xBD, 0x80);
  LoadVoice(chip, 0, Carrier(0xA1, 0x00, 0xF0, 0x00));
  KeyOn(chip, 0, kIndexBlock, kIndexFnumber);
  std::vector<int16_t> s = Play(chip, 256);
  KeyOn(chip, 0, kIndexBlock, 0);
  std::vector<int16_t> rest = Play(chip, 2 * 210 * 64 - 256);
  s.insert(s.end(), rest.begin(), rest.end());
  for (int p = 4; p < 2 * 210; ++p) {
    int position = p % 210;
    int triangle = position < 105 ? position : 210 - position;
    ASSERT_EQ(s[64 * p], Peak(triangle >> 2)) << "position " << position;
    ASSERT_EQ(s[64 * p + 63], Peak(triangle >> 2)) << "position " << position;
  }
  EXPECT_EQ(s[64 * 106], Peak(26));  // 209 - position would already be 25 here
  EXPECT_EQ(s[64 * 107], Peak(25));
}

// The sample of a key-on's write still sounds the old phase and envelope, but already the new
// block and F-number (here through key scale level); the next sample starts the new note one step
// past phase 0.
TEST(Opl2ChipFacts, KeyOnIsHeardFromTheSampleAfterItsWrite) {
  Chip chip = FreshChip();
  LoadVoice(chip, 0, Carrier(0x21, 0xC0, 0xF0, 0x00));  // KSL 6 dB/octave, release rate 0
  KeyOn(chip, 0, kIndexBlock, kIndexFnumber);
  Play(chip, 256);
  KeyOn(chip, 0, kIndexBlock, 0);  // the wave stands at its peak
  Play(chip, 100);
  KeyOff(chip, 0);  // no release: the level stays
  Play(chip, 100);
  constexpr int kBlock = 7, kFnumber = 0x200;  // KSL 56 - 8 steps of 0.75 dB = 192 units
  KeyOn(chip, 0, kBlock, kFnumber);
  std::vector<int16_t> s = Play(chip, 4);
  EXPECT_EQ(s[0], Peak(192));
  // Index 64 a sample: (512 << 7) / 2 / 512.
  EXPECT_EQ(s[1], Sine(64, 192));
  EXPECT_EQ(s[2], Sine(128, 192));
  EXPECT_EQ(s[3], Sine(192, 192));
}

// With AR 15 the note starts at full level on the sample after the key-on and stays in the
// attack state for one more sample; DR 15 then takes 4 units a sample.
TEST(Opl2ChipFacts, FullLevelTakesASampleOfItsOwnBeforeTheDecay) {
  Chip chip = FreshChip();
  LoadVoice(chip, 0, Carrier(0x21, 0x00, 0xFF, 0xF0));
  KeyOn(chip, 0, kIndexBlock, kIndexFnumber);
  std::vector<int16_t> s = Play(chip, 12);
  const int attenuation[12] = {0, 0, 0, 4, 8, 12, 16, 20, 24, 28, 32, 36};
  EXPECT_EQ(s[0], 0);
  for (int k = 1; k < 12; ++k) EXPECT_EQ(s[k], Sine(k, attenuation[k])) << k;
}

// Attack rates 52-59 step on every sample from the second after the key-on: rate 56 (by 2) is
// within 3 dB (16 units) 13 samples after the write and at full level after 20; rate 59 (by 2 or
// 4) after 7 and 11.
TEST(Opl2ChipFacts, FastAttacksStepOnEverySample) {
  struct Case {
    int block;  // with F-number 512 and no key scale rate: rate 56 + block / 2
    int rate, threeDb, full;
  };
  for (const Case& c : {Case{0, 56, 13, 20}, Case{7, 59, 7, 11}}) {
    Chip chip = FreshChip();
    LoadVoice(chip, 0, Carrier(0x21, 0x00, 0xE0, 0x0F));
    KeyOn(chip, 0, c.block, 512);
    ASSERT_EQ(chip.operators[1].attackEffective, c.rate);
    int threeDb = -1, full = -1, previous = kMaxAttenuation;
    for (int k = 0; k < 40; ++k) {
      int16_t sample;
      int envelope = chip.operators[1].envelope;  // of the sample about to be made
      Render(chip, &sample, 1);
      // The heard sample is the wave at the attenuation of the moment (index (512 << block) / 1024 k).
      ASSERT_EQ(sample, k == 0 ? 0 : Sine((k << c.block) >> 1, envelope)) << "rate " << c.rate << ", sample " << k;
      if (k >= 2) {
        EXPECT_LT(envelope, previous) << "a step on sample " << k;
      }
      if (threeDb < 0 && envelope <= 16) threeDb = k;
      if (full < 0 && envelope == 0) full = k;
      previous = envelope;
      if (full >= 0) break;
    }
    EXPECT_EQ(threeDb, c.threeDb) << "rate " << c.rate;
    EXPECT_EQ(full, c.full) << "rate " << c.rate;
  }
}

}  // namespace
}  // namespace zv::opl2
