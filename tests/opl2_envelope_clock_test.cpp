// The envelope generator's timing to the sample, read from rendered samples: the clock's phase
// from reset for the slow rates, the per-sample increments of the fast ones, the clock each change
// of stage takes, the late key-off, the attack held by a rate of 60 or more, and the tremolo
// depth heard a sample after its write.
//
// The probe: one channel, its modulator silent; the carrier is keyed on at block 7, F-number 512
// and multiple 4 (a quarter wave a sample) and set to F-number 0 one sample later, which stops its
// wave at the peak. From then on every sample is the peak at the attenuation of the moment:
// 4084 at full level, one value for each attenuation the cases reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "pc/opl2/opl2.h"
#include "pc/opl2/tables.h"
#include "pc/opl2/write_log.h"

namespace zv::opl2 {
namespace {

// The sine's peak at an attenuation in envelope units, through the exponent ROM.
int Peak(int attenuation) {
  int log = attenuation * 8;
  return log >= kLinearLevels ? 0 : ((kExponent[~log & 0xFF] | 0x400) << 1) >> (log >> 8);
}

using RegisterWrite = LoggedWrite;

// Channel 0's carrier registers (operator offset 3) and channel registers.
constexpr uint8_t kFlags = 0x23, kLevels = 0x43, kAttackDecay = 0x63, kSustainRelease = 0x83;
constexpr uint8_t kFnumberLow = 0xA0, kKeyBlock = 0xB0;
constexpr uint8_t kKeyOnBit = 0x20;
constexpr uint8_t kMultiple4 = 0x04, kHold = 0x20, kKsr = 0x10, kTremolo = 0x80;

// A probe's carrier: flags (20h without the multiple), 60h, 80h, and the block it plays at from
// the sample after the key-on (with F-number 0 the block only feeds the key scale rate).
struct Patch {
  uint8_t flags, attackDecay, sustainRelease;
  int block;
};

// The writes of a probe keyed on at `keyOn`; note-select on, so that block b is key code 2b.
std::vector<RegisterWrite> ProbeWrites(const Patch& patch, uint32_t keyOn) {
  return {
      {0, 0x01, 0x20},
      {0, 0x08, 0x40},
      {0, 0x20, 0x01},
      {0, 0x40, 0x3F},
      {0, 0x60, 0x00},  // the modulator never attacks: it gives 0 and modulates nothing
      {0, kFlags, static_cast<uint8_t>(patch.flags | kMultiple4)},
      {0, kLevels, 0x00},
      {0, kAttackDecay, patch.attackDecay},
      {0, kSustainRelease, patch.sustainRelease},
      {keyOn, kFnumberLow, 0x00},
      {keyOn, kKeyBlock, kKeyOnBit | 7 << 2 | 2},  // block 7, F-number 512
      {keyOn + 1, kKeyBlock, static_cast<uint8_t>(kKeyOnBit | patch.block << 2)},
  };
}

// Renders `length` samples, each write applied before the sample it names.
std::vector<int16_t> Render(std::vector<RegisterWrite> writes, uint32_t length) {
  std::stable_sort(writes.begin(), writes.end(), [](const auto& a, const auto& b) { return a.sample < b.sample; });
  WriteLog log{std::move(writes), length};
  LogPlayer player;
  StartLog(player, log);
  std::vector<int16_t> out(length);
  out.resize(RenderLog(player, out.data(), out.size()));
  return out;
}

std::vector<RegisterWrite> Plus(std::vector<RegisterWrite> writes, std::initializer_list<RegisterWrite> more) {
  writes.insert(writes.end(), more);
  return writes;
}

// Attenuation runs: from sample `from` on, the attenuations of consecutive samples.
struct Span {
  uint32_t from;
  std::vector<int> attenuation;
};

void ExpectSpan(const std::vector<int16_t>& out, const Span& run, const std::string& what) {
  for (size_t i = 0; i < run.attenuation.size(); ++i) {
    uint32_t t = run.from + static_cast<uint32_t>(i);
    EXPECT_EQ(out[t], Peak(run.attenuation[i])) << what << ": sample " << t << " should be E " << run.attenuation[i];
  }
}

// The samples in [from, to) where the output differs from the sample before.
std::vector<uint32_t> Changes(const std::vector<int16_t>& out, uint32_t from, uint32_t to) {
  std::vector<uint32_t> changes;
  for (uint32_t t = from; t < to; ++t) {
    if (out[t] != out[t - 1]) changes.push_back(t);
  }
  return changes;
}

// Rates 4-47 step only on samples t where t - 4 is a multiple of 2^(12 - g) (rate 4g + L), the
// count of those multiples choosing the step from a group of eight, counted from reset. A decay
// after AR 15 keyed on at 1000: one unit at each listed sample, nothing in between.
TEST(Opl2EnvelopeClock, SlowRatesStepOnTheClockOfTheirGroupCountedFromReset) {
  struct Case {
    int rate;
    Patch patch;  // decay rate, key scale rate and block as named
    std::vector<uint32_t> steps;
  };
  const Case cases[] = {
      {4, {0x00, 0xF1, 0xF0, 1}, {2052, 6148, 10244}}, {5, {0x00, 0xF1, 0xF0, 3}, {2052, 6148, 8196, 10244}},
      {12, {kKsr, 0xF1, 0xF0, 4}, {1540, 2564, 3588}}, {20, {kKsr, 0xF2, 0xF0, 6}, {1156, 1412, 1668}},
      {28, {kKsr, 0xF4, 0xF0, 6}, {1060, 1124, 1188}}, {36, {kKsr, 0xF6, 0xF0, 6}, {1004, 1020, 1036}},
      {44, {kKsr, 0xF8, 0xF0, 6}, {1006, 1010, 1014}}, {47, {0x00, 0xFB, 0xF0, 6}, {1004, 1006, 1008, 1010}},
  };
  for (const Case& c : cases) {
    uint32_t end = c.steps.back() + 1;
    std::vector<int16_t> out = Render(ProbeWrites(c.patch, 1000), end);
    std::vector<uint32_t> changes = Changes(out, 1002, end);
    EXPECT_EQ(changes, c.steps) << "rate " << c.rate;
    for (size_t i = 0; i < c.steps.size() && i < changes.size(); ++i)
      EXPECT_EQ(out[c.steps[i]], Peak(static_cast<int>(i) + 1)) << "rate " << c.rate << ", step " << i;
  }
}

// The attack at rate 20 (AR 5) on the same clock: its steps at 1156 and 1412 still give silence
// at the peak, those at 1668, 1924 and 2180 are heard (E 342, 299, 261).
TEST(Opl2EnvelopeClock, SlowAttackStepsOnTheSameClock) {
  std::vector<int16_t> out = Render(ProbeWrites({0x00, 0x50, 0x00, 1}, 1000), 2400);
  EXPECT_EQ(Changes(out, 1002, 2400), (std::vector<uint32_t>{1668, 1924, 2180}));
  EXPECT_EQ(out[1667], 0);
  ExpectSpan(out, {1668, {342}}, "attack");
  ExpectSpan(out, {1924, {299}}, "attack");
  ExpectSpan(out, {2180, {261}}, "attack");
}

// Rates 48-63 are due on every sample, by an increment chosen by the sample number modulo 8. A
// decay at each rate from 1003 (AR 15 keyed on at 1000; block 2L gives the rate's low bits).
TEST(Opl2EnvelopeClock, FastRatesStepByTheirIncrementOfTheSampleNumberModulo8) {
  struct Case {
    int rate;
    int increments[8];  // at sample number modulo 8 = 0..7
  };
  const Case cases[] = {
      {48, {1, 0, 1, 0, 1, 0, 1, 0}}, {49, {1, 0, 1, 1, 1, 0, 1, 0}}, {50, {1, 0, 1, 1, 1, 0, 1, 1}},
      {51, {1, 0, 1, 1, 1, 1, 1, 1}}, {52, {1, 1, 1, 1, 1, 1, 1, 1}}, {53, {1, 1, 1, 2, 2, 1, 1, 1}},
      {54, {2, 1, 1, 2, 2, 1, 1, 2}}, {55, {2, 1, 1, 2, 2, 2, 2, 2}}, {56, {2, 2, 2, 2, 2, 2, 2, 2}},
      {57, {2, 2, 2, 4, 4, 2, 2, 2}}, {58, {4, 2, 2, 4, 4, 2, 2, 4}}, {59, {4, 2, 2, 4, 4, 4, 4, 4}},
      {60, {4, 4, 4, 4, 4, 4, 4, 4}}, {63, {4, 4, 4, 4, 4, 4, 4, 4}},
  };
  for (const Case& c : cases) {
    auto decay = static_cast<uint8_t>(0xF0 | std::min(c.rate >> 2, 15));
    int block = c.rate >= 60 ? 2 * (c.rate - 60) : 2 * (c.rate & 3);
    std::vector<int16_t> out = Render(ProbeWrites({0x00, decay, 0xF0, block}, 1000), 1020);
    Span run{1001, {0, 0}};  // the key-on's and the attack's end take a sample each
    int e = 0;
    for (uint32_t t = 1003; t < 1019; ++t) run.attenuation.push_back(e += c.increments[t % 8]);
    ExpectSpan(out, run, "rate " + std::to_string(c.rate));
  }
}

// A rate written at W, and so a key-on, a key-off or the end of a stage, is seen on the clock
// after the sample of W; every change of stage but the key-off takes that clock for itself.
TEST(Opl2EnvelopeClock, HandOversTakeASample) {
  struct Case {
    const char* what;
    std::vector<RegisterWrite> writes;
    std::vector<Span> runs;
  };
  const Patch decay52{0x00, 0xFD, 0xFF, 1};  // AR 15, DR 13 at block 1: rate 52, no sustain level
  const Case cases[] = {
      // Attack at rate 52 (AR 13): the last step at K + 36, then a sample without a step, and
      // the decay (rate 52) from K + 38.
      {"attack then decay", ProbeWrites({0x00, 0xDD, 0xFF, 1}, 1000), {{1035, {1, 0, 0, 1, 2}}}},
      // Rate 40 (AR 10): grid sample 1008 is taken by a key-on at 1006, missed by one at 1007.
      {"key-on at 1006", ProbeWrites({0x00, 0xA0, 0x00, 1}, 1006), {{1279, {1, 0}}}},
      {"key-on at 1007", ProbeWrites({0x00, 0xA0, 0x00, 1}, 1007), {{1287, {1, 0}}}},
      // A key-on in the middle of a fast release (rate 52): the release steps on the key-on's
      // sample, not on the next; the attack (rate 40) on its first grid sample after that.
      {"key-on during release",
       Plus(ProbeWrites({kHold, 0xF0, 0x0D, 1}, 1000), {{1100, kKeyBlock, 1 << 2},
                                                        {1110, kAttackDecay, 0xA0},
                                                        {1120, kFnumberLow, 0x00},
                                                        {1120, kKeyBlock, 7 << 2 | 2},
                                                        {1120, kKeyBlock, kKeyOnBit | 7 << 2 | 2},
                                                        {1121, kKeyBlock, kKeyOnBit | 1 << 2}}),
       {{1100, {0, 0, 1, 2}}, {1118, {17, 18, 19, 19, 19, 19, 19, 19, 19, 19, 16}}}},
      // The key is seen once a sample: off, on and off again in one sample is a key-off, on and
      // off in one sample nothing (the release at rate 52 goes on).
      {"keys of one sample",
       Plus(ProbeWrites({kHold, 0xF0, 0x0D, 1}, 1000), {{1100, kKeyBlock, 1 << 2},
                                                        {1100, kKeyBlock, kKeyOnBit | 1 << 2},
                                                        {1100, kKeyBlock, 1 << 2},
                                                        {1150, kKeyBlock, kKeyOnBit | 1 << 2},
                                                        {1150, kKeyBlock, 1 << 2}}),
       {{1100, {0, 0, 1, 2}}, {1149, {48, 49, 50, 51}}}},
      // The decay (rate 52) reaches sustain level 1 at 1018; the fade at rate 60 starts a sample
      // later than a step would.
      {"decay then fade", ProbeWrites({0x00, 0xFD, 0x1F, 1}, 1000), {{1016, {14, 15, 16, 16, 20, 24}}}},
      // DR 13 -> 15 at 1100, on a decay at rate 52 that began at 1052.
      {"decay rate at 1100",
       Plus(ProbeWrites(decay52, 1049), {{1100, kAttackDecay, 0xFF}}),
       {{1099, {48, 49, 53, 57}}}},
      // The key scale offset through the block: DR 12 with KSR, block 1 -> 6 (rate 50 -> 60).
      {"block at 1100",
       Plus(ProbeWrites({kKsr, 0xFC, 0xFF, 1}, 1000), {{1100, kKeyBlock, kKeyOnBit | 6 << 2}}),
       {{1098, {72, 73, 74, 78, 82}}}},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> out = Render(c.writes, 1300);
    for (const Span& run : c.runs) ExpectSpan(out, run, c.what);
  }
}

// The key-off is seen a sample late: the sample after its write still steps at the old stage's
// rate, the release from the next.
TEST(Opl2EnvelopeClock, KeyOffReleasesFromTheSecondSampleAfterItsWrite) {
  struct Case {
    const char* what;
    std::vector<RegisterWrite> writes;
    Span run;
  };
  std::vector<int> fastRelease{0, 0, 0};
  for (int e = 4; e <= 48; e += 4) fastRelease.push_back(e);
  const Case cases[] = {
      // AR 15 held at full level, RR 15 at block 7 (rate 63), key-off at 2000.
      {"held note", Plus(ProbeWrites({kHold, 0xF0, 0x0F, 7}, 1000), {{2000, kKeyBlock, 7 << 2}}), {1999, fastRelease}},
      // A decay at rate 52, key-off at 1050, release at rate 60.
      {"decaying note",
       Plus(ProbeWrites({0x00, 0xFD, 0xFF, 1}, 1000), {{1050, kKeyBlock, 1 << 2}}),
       {1048, {46, 47, 48, 49, 53, 57, 61, 65}}},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> out = Render(c.writes, 2100);
    ExpectSpan(out, c.run, c.what);
  }
  EXPECT_EQ(Peak(4), 3746);
  EXPECT_EQ(Peak(48), 1444);
}

// An attack rate of 60 or more reached during the attack holds the attenuation: AR 9 (rate 39 at
// block 7) keyed on at 1000, AR 15 written at 1100: |out| 234 (E 132) at 1098-1099, 338 (E 115)
// from the step at 1100 on, for good. AR 9 again resumes the attack on its grid (1204), a key-off
// releases from the held level a sample late; AR 14 (rate 59) steps from 1101 as any rate; KSR
// can bring the rate to 60 as well (AR 12 at block 7: 51, with KSR 62).
TEST(Opl2EnvelopeClock, AttackRateOf60ReachedMidAttackHoldsTheAttenuation) {
  const Patch attack39{0x00, 0x90, 0x0F, 7};
  struct Case {
    const char* what;
    std::vector<RegisterWrite> writes;
    Span span;
    uint32_t heldUntil;  // no change after the span up to this sample
  };
  const Case cases[] = {
      {"AR 15",
       Plus(ProbeWrites(attack39, 1000), {{1100, kAttackDecay, 0xF0}}),
       {1098, {132, 132, 115, 115, 115, 115}},
       201100},
      {"AR 15, then AR 9",
       Plus(ProbeWrites(attack39, 1000), {{1100, kAttackDecay, 0xF0}, {1200, kAttackDecay, 0x90}}),
       {1202, {115, 115, 100}},
       1212},
      {"AR 15, then key-off",
       Plus(ProbeWrites(attack39, 1000), {{1100, kAttackDecay, 0xF0}, {1200, kKeyBlock, 7 << 2}}),
       {1200, {115, 115, 119, 123}},
       0},
      {"AR 14", Plus(ProbeWrites(attack39, 1000), {{1100, kAttackDecay, 0xE0}}), {1099, {132, 115, 57, 28}}, 0},
      {"KSR",
       Plus(ProbeWrites({0x00, 0xC0, 0x0F, 7}, 1000), {{1010, kFlags, kKsr | kMultiple4}}),
       {1008, {199, 199, 174, 174}},
       1300},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> out = Render(c.writes, std::max<uint32_t>(c.heldUntil, 1300));
    ExpectSpan(out, c.span, c.what);
    uint32_t last = c.span.from + static_cast<uint32_t>(c.span.attenuation.size());
    if (c.heldUntil) {
      EXPECT_EQ(Changes(out, last, c.heldUntil), std::vector<uint32_t>{}) << c.what;
    }
  }
}

// The tremolo depth of BDh is heard from the sample after its write; at 20000 the triangle is
// at 102 of its 210 positions: 6 units shallow, 25 deep.
TEST(Opl2EnvelopeClock, TremoloDepthIsHeardFromTheSampleAfterItsWrite) {
  std::vector<int16_t> out = Render(
      Plus(ProbeWrites({kHold | kTremolo, 0xF0, 0x00, 1}, 1000), {{20000, 0xBD, 0x80}, {20100, 0xBD, 0x00}}), 20200);
  ExpectSpan(out, {19999, {6, 6, 25, 25}}, "deep from 20000");
  ExpectSpan(out, {20099, {26, 26, 6, 6}}, "shallow from 20100");
}

}  // namespace
}  // namespace zv::opl2
