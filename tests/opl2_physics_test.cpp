// The synthesiser measured as sound: pitch, levels, envelope times, waveforms, feedback,
// modulation and the chip-wide register bits, each checked on rendered samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "pc/opl2/opl2.h"
#include "pc/opl2/tables.h"
#include "pc/opl2/voice.h"

namespace zv::opl2 {
namespace {

constexpr double kRate = kSampleRate;

// A chip with waveform selection enabled, as the music engine leaves it.
struct Rig {
  Chip chip;
  Rig() {
    Reset(chip);
    Write(chip, 0x01, 0x20);
  }
  std::vector<int16_t> Run(size_t count) {
    std::vector<int16_t> out(count);
    Render(chip, out.data(), count);
    return out;
  }
};

// A carrier alone: the modulator never attacks, so it stays silent, and as a half sine it gives
// 0 (not the -1 of a silent sine's negative half), so it modulates nothing.
Voice PureCarrier(uint8_t flags = 0x21, uint8_t levels = 0x00, uint8_t attackDecay = 0xF0,
                  uint8_t sustainRelease = 0x0F, uint8_t waveform = 0) {
  Voice v;
  v.modulator.attackDecay = 0x00;
  v.modulator.levels = 0x3F;
  v.modulator.waveform = 1;
  v.carrier = {flags, levels, attackDecay, sustainRelease, waveform};
  return v;
}

// Frequency from rising zero crossings, interpolated between samples.
double MeasureFrequency(const std::vector<int16_t>& s, size_t from, size_t to) {
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t i = from + 1; i < to; ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      double t = static_cast<double>(i - 1) + static_cast<double>(-s[i - 1]) / (s[i] - s[i - 1]);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return (crossings - 1) / (last - first) * kRate;
}

double Rms(const std::vector<int16_t>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

double Db(double ratio) { return 20 * std::log10(ratio); }

// Magnitude of one frequency component (a single DFT bin).
double Component(const std::vector<int16_t>& s, size_t from, size_t to, double hz) {
  double re = 0, im = 0;
  for (size_t i = from; i < to; ++i) {
    double w = 2 * std::numbers::pi * hz * static_cast<double>(i) / kRate;
    re += s[i] * std::cos(w);
    im += s[i] * std::sin(w);
  }
  return std::hypot(re, im) / static_cast<double>(to - from);
}

// The note's frequency as the chip computes it.
double ChipFrequency(int block, int fnumber, int multiple) {
  return fnumber * std::pow(2.0, block) * kMultipleTimesTwo[multiple] / 2.0 * kRate / (1 << 20);
}

TEST(Opl2Tables, RomsFollowTheirFormulas) {
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(kLogSine[i], std::lround(-std::log2(std::sin((i + 0.5) * std::numbers::pi / 512)) * 256)) << i;
    EXPECT_EQ(kExponent[i], std::lround((std::pow(2.0, i / 256.0) - 1) * 1024)) << i;
  }
}

struct PitchCase {
  int block, fnumber, multiple;
};

TEST(Opl2Pitch, MeasuredFrequencyMatchesBlockFnumberAndMultiple) {
  const PitchCase cases[] = {
      {4, 577, 1},  // A4 of the music engine's table: 437.7 Hz on a 49,716 Hz chip
      {4, 577, 0},  // multiple 0 halves
      {4, 577, 2},  {3, 577, 1},  {0, 800, 4}, {7, 300, 1}, {2, 400, 10}, {2, 400, 11},  // 11 plays as 10
      {2, 400, 13}, {1, 343, 15},
  };
  for (const PitchCase& c : cases) {
    Rig rig;
    LoadVoice(rig.chip, 0, PureCarrier(static_cast<uint8_t>(0x20 | c.multiple)));
    KeyOn(rig.chip, 0, c.block, c.fnumber);
    std::vector<int16_t> s = rig.Run(kSampleRate);
    double expected = ChipFrequency(c.block, c.fnumber, c.multiple);
    EXPECT_NEAR(MeasureFrequency(s, 100, s.size()), expected, expected * 0.001)
        << "block " << c.block << " fnum " << c.fnumber << " mult " << c.multiple;
  }
}

TEST(Opl2Pitch, EngineA4IsConcertPitchWithinTheChipsClockError) {
  Rig rig;
  LoadVoice(rig.chip, 0, PureCarrier());
  KeyOn(rig.chip, 0, 4, 577);
  std::vector<int16_t> s = rig.Run(kSampleRate);
  // The F-number 577 was made for a 50 kHz reference; on 3.579545 MHz / 72 it sounds 0.52 % flat.
  EXPECT_NEAR(MeasureFrequency(s, 100, s.size()), 440.0, 440.0 * 0.006);
}

// Frequency over each 1,024-sample vibrato step, as cents around the centre.
std::vector<double> VibratoCents(const std::vector<int16_t>& s, double centre) {
  std::vector<double> cents;
  for (size_t from = 1024; from + 1024 <= s.size(); from += 1024) {
    cents.push_back(1200 * std::log2(MeasureFrequency(s, from, from + 1024) / centre));
  }
  return cents;
}

TEST(Opl2Pitch, VibratoDepthAndRate) {
  // The peak swing is the F-number's top three bits (halved when shallow): 14 or 7 cents at
  // F-number 512, less towards 1023.
  struct Case {
    uint8_t bd;
    int fnumber;
    double peakCents;
  };
  for (Case c : {Case{0x40, 512, 13.5}, Case{0x00, 512, 6.8}, Case{0x40, 1023, 11.8}}) {
    Rig rig;
    Write(rig.chip, 0xBD, c.bd);
    LoadVoice(rig.chip, 0, PureCarrier(0x61));  // vibrato on
    KeyOn(rig.chip, 0, 6, c.fnumber);
    std::vector<int16_t> s = rig.Run(8192 * 4);
    std::vector<double> cents = VibratoCents(s, ChipFrequency(6, c.fnumber, 1));
    double top = *std::max_element(cents.begin(), cents.end());
    double bottom = *std::min_element(cents.begin(), cents.end());
    EXPECT_NEAR(top, c.peakCents, 0.7) << int(c.bd) << " " << c.fnumber;
    EXPECT_NEAR(bottom, -c.peakCents, 0.7) << int(c.bd) << " " << c.fnumber;
    // Eight steps of 1,024 samples: the pattern repeats at 6.07 Hz.
    for (size_t i = 8; i < cents.size(); ++i) EXPECT_NEAR(cents[i], cents[i - 8], 0.5) << i;
  }
}

TEST(Opl2Level, TotalLevelAttenuatesInThreeQuarterDecibelSteps) {
  auto rmsAt = [](uint8_t level) {
    Rig rig;
    LoadVoice(rig.chip, 0, PureCarrier(0x21, level));
    KeyOn(rig.chip, 0, 4, 577);
    std::vector<int16_t> s = rig.Run(20000);
    return Rms(s, 1000, s.size());
  };
  double full = rmsAt(0);
  EXPECT_GT(full, 2500);  // one operator peaks near 4,090 of 32,767
  // A step is 1/32 of a factor of two (0.188 dB); the quietest levels lose a little more to the
  // integer output.
  for (int level : {1, 8, 16, 32, 63}) {
    EXPECT_NEAR(Db(full / rmsAt(static_cast<uint8_t>(level))), level * 4 * Db(2) / 32, 0.4) << level;
  }
}

TEST(Opl2Level, KeyScaleLevelFollowsTheChipsBitOrder) {
  // Block 5, F-number 1023: the ROM gives 64 - 3 * 8 = 40 steps of 0.75 dB at 6 dB/octave.
  struct Case {
    uint8_t ksl;
    double db;
  };
  auto rmsWith = [](uint8_t ksl, int block) {
    Rig rig;
    LoadVoice(rig.chip, 0, PureCarrier(0x21, static_cast<uint8_t>(ksl << 6)));
    KeyOn(rig.chip, 0, block, 1023);
    std::vector<int16_t> s = rig.Run(8000);
    return Rms(s, 500, s.size());
  };
  double plain = rmsWith(0, 5);
  for (Case c : {Case{1, 15.0}, Case{2, 7.5}, Case{3, 30.0}}) {
    EXPECT_NEAR(Db(plain / rmsWith(c.ksl, 5)), c.db, 0.4) << int(c.ksl);
  }
  // One octave lower is 6 dB less at 6 dB/octave.
  EXPECT_NEAR(Db(rmsWith(0, 4) / rmsWith(3, 4)), 24.0, 0.4);
}

TEST(Opl2Level, TremoloDepthAndRate) {
  struct Case {
    uint8_t bd;
    double depthDb;
  };
  for (Case c : {Case{0x80, 4.875}, Case{0x00, 1.125}}) {
    Rig rig;
    Write(rig.chip, 0xBD, c.bd);
    LoadVoice(rig.chip, 0, PureCarrier(0xA1));  // tremolo on
    KeyOn(rig.chip, 0, 5, 512);                 // 776.8 Hz, exactly 64 samples a period
    std::vector<int16_t> s = rig.Run(13440 * 2);
    std::vector<double> windows;
    for (size_t from = 0; from + 64 <= s.size(); from += 64) windows.push_back(Rms(s, from, from + 64));
    double loud = *std::max_element(windows.begin(), windows.end());
    double soft = *std::min_element(windows.begin(), windows.end());
    EXPECT_NEAR(Db(loud / soft), c.depthDb, 0.2) << int(c.bd);
    // 210 steps of 64 samples: 3.7 Hz.
    for (size_t i = 210; i < windows.size(); ++i) EXPECT_NEAR(windows[i], windows[i - 210], 1.0) << i;
  }
}

// The envelope as a gain, per sample: a note under test against the same note held at full
// level, which has the same phase since a key-on restarts it. Samples where the reference is
// small say little and are skipped.
struct Gain {
  size_t sample;
  double gain;
};
std::vector<Gain> GainAgainst(const std::vector<int16_t>& test, const std::vector<int16_t>& ref) {
  std::vector<Gain> g;
  for (size_t i = 0; i < test.size(); ++i) {
    if (std::abs(ref[i]) > 2000) g.push_back({i, static_cast<double>(test[i]) / ref[i]});
  }
  return g;
}

// Block 1 by default: no key-scale offset on the rates.
std::vector<int16_t> HeldNote(size_t count, int block = 1, int fnumber = 700, uint8_t reg08 = 0) {
  Rig rig;
  Write(rig.chip, 0x08, reg08);
  LoadVoice(rig.chip, 0, PureCarrier(0x21, 0, 0xF0, 0x00));
  KeyOn(rig.chip, 0, block, fnumber);
  return rig.Run(count);
}

// Milliseconds from 90 % to 10 % of the amplitude after a key-off.
double ReleaseMs(uint8_t flags, int releaseRate, double expectedMs, int block = 1, int fnumber = 700,
                 uint8_t reg08 = 0) {
  size_t keyOff = 1000;
  size_t count = keyOff + static_cast<size_t>(expectedMs * 1.6 * kRate / 1000) + 2000;
  Rig rig;
  Write(rig.chip, 0x08, reg08);
  LoadVoice(rig.chip, 0, PureCarrier(flags, 0, 0xF0, static_cast<uint8_t>(releaseRate)));
  KeyOn(rig.chip, 0, block, fnumber);
  std::vector<int16_t> test = rig.Run(keyOff);
  KeyOff(rig.chip, 0);
  std::vector<int16_t> rest = rig.Run(count - keyOff);
  test.insert(test.end(), rest.begin(), rest.end());
  std::vector<Gain> g = GainAgainst(test, HeldNote(count, block, fnumber, reg08));
  auto cross = [&](double level) {
    auto it = std::find_if(g.begin(), g.end(), [&](const Gain& x) { return x.gain < level; });
    return it == g.end() ? 0.0 : it->sample * 1000.0 / kRate;
  };
  return cross(0.1) - cross(0.9);
}

TEST(Opl2Envelope, AttackTimesMatchTheChipsTable) {
  // Time from key-on to full level, 2,826.24 ms at rate 1, halving with each rate.
  for (int rate : {2, 5, 8, 10, 12}) {
    double expectedMs = 2826.24 / std::pow(2.0, rate - 1);
    size_t count = static_cast<size_t>(expectedMs * 2 * kRate / 1000) + 2000;
    Rig rig;
    LoadVoice(rig.chip, 0, PureCarrier(0x21, 0, static_cast<uint8_t>(rate << 4), 0x00));
    KeyOn(rig.chip, 0, 1, 700);
    std::vector<int16_t> test = rig.Run(count);
    std::vector<int16_t> ref = HeldNote(count);
    size_t full = count;  // the first sample from which the note equals the held one
    while (full > 0 && test[full - 1] == ref[full - 1]) --full;
    double ms = full * 1000.0 / kRate;
    EXPECT_NEAR(ms, expectedMs, expectedMs * 0.1) << "attack rate " << rate;
    // The attack approaches full level exponentially: halfway in time the note is within about
    // 10 dB of it, where a rise linear in decibels would still be 48 dB down.
    if (expectedMs < 20) continue;  // too few loud reference samples in a fast attack
    std::vector<Gain> g = GainAgainst(test, ref);
    auto mid = std::find_if(g.begin(), g.end(), [&](const Gain& x) { return x.sample >= full / 2; });
    ASSERT_NE(mid, g.end());
    EXPECT_GT(Db(mid->gain), -12.0) << "attack rate " << rate;
    EXPECT_LT(Db(mid->gain), -6.0) << "attack rate " << rate;
  }
}

TEST(Opl2Envelope, ReleaseTimesMatchTheChipsTable) {
  // From 90 % to 10 % of the amplitude: 8,212.48 ms at rate 1, halving with each rate.
  for (int rate : {2, 5, 8, 11}) {
    double expectedMs = 8212.48 / std::pow(2.0, rate - 1);
    EXPECT_NEAR(ReleaseMs(0x21, rate, expectedMs), expectedMs, expectedMs * 0.1) << "release rate " << rate;
  }
}

TEST(Opl2Envelope, KeyScaleRateSpeedsUpHigherNotes) {
  // The effective rate is 4 * rate + the key code (block * 2 + one F-number bit), or + key code / 4
  // without the key-scale-rate bit; register 08h bit 6 picks F-number bit 8 instead of bit 9.
  // Within a group of four rates the speed goes 4 : 5 : 6 : 7, and doubles from group to group.
  struct Case {
    uint8_t flags;
    int block, fnumber;
    uint8_t reg08;
    int effectiveRate;
  };
  const Case cases[] = {
      {0x21, 6, 0x200, 0x00, 16 + 3},   // key code 13, / 4
      {0x31, 6, 0x200, 0x00, 16 + 13},  // full key code
      {0x31, 6, 0x100, 0x00, 16 + 12},  // bit 9 clear
      {0x31, 6, 0x100, 0x40, 16 + 13},  // bit 8 with note select
      {0x31, 3, 0x200, 0x00, 16 + 7},
  };
  for (const Case& c : cases) {
    int r = c.effectiveRate;
    double expectedMs = 8212.48 * 4 / ((4 + (r & 3)) * std::pow(2.0, (r >> 2) - 1));
    EXPECT_NEAR(ReleaseMs(c.flags, 4, expectedMs, c.block, c.fnumber, c.reg08), expectedMs, expectedMs * 0.1)
        << "effective rate " << r;
  }
}

TEST(Opl2Envelope, DecayStopsAtTheSustainLevelOrFadesOnWithoutHold) {
  struct Case {
    uint8_t flags;
    uint8_t sustainRelease;
    double db;  // after the decay has long finished
  };
  const Case cases[] = {
      {0x21, 0x50, 15.0},  // hold at 5 * 3 dB
      {0x21, 0xF0, 93.0},  // sustain level 15 is 93 dB: no sound at all
      {0x21, 0x00, 0.0},
  };
  for (const Case& c : cases) {
    Rig rig;
    LoadVoice(rig.chip, 0, PureCarrier(c.flags, 0, 0xF8, c.sustainRelease));
    KeyOn(rig.chip, 0, 1, 700);
    std::vector<int16_t> s = rig.Run(20000);
    double rms = Rms(s, 15000, 20000);
    if (c.db > 90) {
      // Nothing but the silent sine's -1 on its negative half.
      for (size_t i = 15000; i < 20000; ++i) ASSERT_EQ(s[i], ((i * 700) >> 9) & 512 ? -1 : 0) << i;
      EXPECT_LT(rms, 1.0);
    } else {
      std::vector<int16_t> ref = HeldNote(20000);
      EXPECT_NEAR(Db(Rms(ref, 15000, 20000) / rms), c.db, 0.3) << int(c.sustainRelease);
    }
  }
  // Without the sustain-hold bit the level goes on falling at the release rate while keyed.
  Rig rig;
  LoadVoice(rig.chip, 0, PureCarrier(0x01, 0, 0xF8, 0x58));
  KeyOn(rig.chip, 0, 1, 700);
  std::vector<int16_t> s = rig.Run(40000);
  EXPECT_GT(Db(Rms(s, 500, 1000) / Rms(s, 35000, 40000)), 25.0);
}

TEST(Opl2Envelope, KeyOnDuringReleaseRestartsTheAttackAndThePhase) {
  Rig rig;
  LoadVoice(rig.chip, 0, PureCarrier(0x21, 0, 0xA0, 0x04));
  KeyOn(rig.chip, 0, 3, 600);
  std::vector<int16_t> first = rig.Run(6000);
  KeyOff(rig.chip, 0);
  std::vector<int16_t> releasing = rig.Run(20000);
  double beforeRekey = Rms(releasing, 19000, 20000);
  EXPECT_LT(Db(Rms(first, 5000, 6000) / beforeRekey), -0.0 + 30);  // still sounding
  EXPECT_GT(Db(Rms(first, 5000, 6000) / beforeRekey), 3.0);        // but clearly released
  KeyOn(rig.chip, 0, 3, 600);
  std::vector<int16_t> again = rig.Run(6000);
  // The attack starts from the released level, without a jump to silence...
  EXPECT_GT(Rms(again, 0, 64), beforeRekey * 0.5);
  // ...and, once at full level, the wave is the first note's sample for sample.
  for (size_t i = 3000; i < 6000; ++i) ASSERT_EQ(again[i], first[i]) << i;
}

struct WaveCase {
  int waveform;
  const char* name;
};

TEST(Opl2Waveform, ShapesOverOnePeriod) {
  const WaveCase cases[] = {{0, "sine"}, {1, "half sine"}, {2, "absolute sine"}, {3, "quarter pulses"}};
  for (const WaveCase& c : cases) {
    Rig rig;
    LoadVoice(rig.chip, 0, PureCarrier(0x21, 0, 0xF0, 0x0F, static_cast<uint8_t>(c.waveform)));
    KeyOn(rig.chip, 0, 5, 512);  // exactly 64 samples a period, phase step 16 of 1,024
    std::vector<int16_t> s = rig.Run(64 * 4);
    const int16_t* p = s.data() + 128;  // one whole period from phase 0
    int peak = *std::max_element(p, p + 64);
    EXPECT_GT(peak, 4000) << c.name;
    for (int j = 0; j < 64; ++j) {
      double sine = peak * std::sin(2 * std::numbers::pi * j / 64);
      double expected = 0;
      bool silent = false;
      switch (c.waveform) {
        case 0: expected = sine; break;
        case 1:
          expected = j < 32 ? sine : 0;
          silent = j >= 32;
          break;
        case 2: expected = std::abs(sine); break;
        case 3:
          expected = (j % 32) < 16 ? std::abs(sine) : 0;
          silent = (j % 32) >= 16;
          break;
      }
      if (silent) {
        EXPECT_EQ(p[j], 0) << c.name << " sample " << j;
      } else {
        EXPECT_NEAR(p[j], expected, 50) << c.name << " sample " << j;
      }
    }
  }
}

TEST(Opl2Waveform, WaveformSelectOffPlaysSineWhateverE0hSays) {
  auto render = [](uint8_t test01, int waveform) {
    Chip chip;
    Reset(chip);
    Write(chip, 0x01, test01);
    LoadVoice(chip, 0, PureCarrier(0x21, 0, 0xF0, 0x0F, static_cast<uint8_t>(waveform)));
    KeyOn(chip, 0, 5, 512);
    std::vector<int16_t> s(2000);
    Render(chip, s.data(), s.size());
    return s;
  };
  // (Without the selection the silent modulator is a sine too, whose -1 moves the carrier.)
  std::vector<int16_t> sine = render(0x00, 0);
  for (int w = 1; w < 4; ++w) {
    EXPECT_EQ(render(0x00, w), sine) << w;
    EXPECT_NE(render(0x20, w), render(0x20, 0)) << w;
  }
  // Enabling the selection later brings the stored waveform back.
  Chip chip;
  Reset(chip);
  LoadVoice(chip, 0, PureCarrier(0x21, 0, 0xF0, 0x0F, 2));
  KeyOn(chip, 0, 5, 512);
  std::vector<int16_t> s(1000);
  Render(chip, s.data(), s.size());
  EXPECT_LT(*std::min_element(s.begin(), s.end()), -4000);
  Write(chip, 0x01, 0x20);
  Render(chip, s.data(), s.size());
  EXPECT_GE(*std::min_element(s.begin(), s.end()), 0);
}

TEST(Opl2Modulation, FeedbackAddsHarmonics) {
  auto harmonics = [](int feedback) {
    Rig rig;
    Voice v;  // modulator heard alone in additive connection, carrier never attacks
    v.modulator = {0x21, 0x00, 0xF0, 0x0F, 0};
    v.carrier.attackDecay = 0x00;
    v.feedbackConnection = static_cast<uint8_t>((feedback << 1) | 1);
    LoadVoice(rig.chip, 0, v);
    KeyOn(rig.chip, 0, 5, 512);
    std::vector<int16_t> s = rig.Run(64 * 200);
    double f = kRate / 64;
    double fundamental = Component(s, 640, s.size(), f);
    double upper = 0;
    for (int h = 2; h <= 6; ++h) upper += Component(s, 640, s.size(), f * h);
    return upper / fundamental;
  };
  double previous = harmonics(0);
  EXPECT_LT(previous, 0.01);  // a clean sine
  for (int fb = 3; fb <= 7; fb += 2) {
    double now = harmonics(fb);
    EXPECT_GT(now, previous * 1.5) << fb;
    previous = now;
  }
  EXPECT_GT(previous, 0.3);
}

TEST(Opl2Modulation, FmAddsSidebandsAdditiveSumsBothOperators) {
  auto render = [](uint8_t connection, uint8_t modulatorLevel) {
    Rig rig;
    Voice v;
    v.modulator = {0x23, modulatorLevel, 0xF0, 0x0F, 0};  // three times the carrier's frequency
    v.carrier = {0x21, 0x00, 0xF0, 0x0F, 0};
    v.feedbackConnection = connection;
    LoadVoice(rig.chip, 0, v);
    KeyOn(rig.chip, 0, 5, 512);
    return rig.Run(64 * 200);
  };
  double f = kRate / 64;
  // Modulating at 3f puts sidebands at 4f and 2f (f - 3f folded), the more the louder the
  // modulator.
  auto sideband = [&](uint8_t level) {
    std::vector<int16_t> s = render(0x00, level);
    return (Component(s, 640, s.size(), 2 * f) + Component(s, 640, s.size(), 4 * f)) / Component(s, 640, s.size(), f);
  };
  double previous = 0;
  for (uint8_t level : {0x3F, 0x30, 0x28, 0x20}) {  // modulation index 0.1 to 1.6
    double now = sideband(level);
    EXPECT_GT(now, previous * 1.5) << int(level);
    previous = now;
  }
  EXPECT_LT(sideband(0x3F), 0.15);
  EXPECT_GT(sideband(0x20), 0.5);
  std::vector<int16_t> sum = render(0x01, 0x00);
  double a = Component(sum, 640, sum.size(), f), b = Component(sum, 640, sum.size(), 3 * f);
  EXPECT_NEAR(a / b, 1.0, 0.02);  // two equal sines
  EXPECT_LT(Component(sum, 640, sum.size(), 2 * f), a * 0.01);
}

TEST(Opl2Mix, ChannelsSumAndClipWithoutWrapping) {
  Rig rig;
  Voice loud;  // both operators at full level in additive connection, all in phase
  loud.modulator = {0x21, 0x00, 0xF0, 0x0F, 0};
  loud.carrier = loud.modulator;
  loud.feedbackConnection = 0x01;
  for (int c = 0; c < kChannels; ++c) {
    LoadVoice(rig.chip, c, loud);
    KeyOn(rig.chip, c, 5, 512);
  }
  std::vector<int16_t> s = rig.Run(640);
  EXPECT_EQ(*std::max_element(s.begin(), s.end()), 32767);
  EXPECT_EQ(*std::min_element(s.begin(), s.end()), -32768);
  EXPECT_GT(s[16], 30000);  // the peak of the first period clips instead of wrapping
  // Two channels stay below the clip level and add exactly.
  Rig two, one;
  for (int c = 0; c < 2; ++c) {
    LoadVoice(two.chip, c, PureCarrier());
    KeyOn(two.chip, c, 5, 512);
  }
  LoadVoice(one.chip, 0, PureCarrier());
  KeyOn(one.chip, 0, 5, 512);
  std::vector<int16_t> a = two.Run(640), b = one.Run(640);
  for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], 2 * b[i]) << i;
}

TEST(Opl2Chip, IsAValueAndIgnoresTheTimerRegisters) {
  Rig rig;
  Voice v;
  v.modulator = {0xE3, 0x12, 0xF3, 0x45, 1};
  v.carrier = {0xE1, 0x00, 0xC2, 0x36, 2};
  v.feedbackConnection = 0x0C;
  Write(rig.chip, 0xBD, 0xC0);
  LoadVoice(rig.chip, 4, v);
  KeyOn(rig.chip, 4, 4, 577);
  rig.Run(12345);
  Chip copy = rig.chip;
  std::vector<int16_t> a = rig.Run(30000);
  Write(copy, 0x02, 0x80);  // timer 1 count, timer 2 count, timer control
  Write(copy, 0x03, 0x10);
  Write(copy, 0x04, 0x03);
  std::vector<int16_t> b(30000);
  Render(copy, b.data(), b.size());
  EXPECT_EQ(a, b);
  EXPECT_GT(Rms(a, 0, a.size()), 100);
}

TEST(Opl2Chip, AnyWriteSequenceRendersDeterministically) {
  // Every register with arbitrary values, including the addresses that select nothing, mixed
  // with short renders: two chips fed the same stay identical and the output stays in range.
  Chip a, b;
  Reset(a);
  Reset(b);
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, static_cast<uint8_t>(seed >> 16); };
  std::vector<int16_t> x(97), y(97);
  long energy = 0;
  for (int round = 0; round < 400; ++round) {
    for (int i = 0; i < 40; ++i) {
      uint8_t reg = next(), value = next();
      Write(a, reg, value);
      Write(b, reg, value);
    }
    Render(a, x.data(), x.size());
    Render(b, y.data(), y.size());
    ASSERT_EQ(x, y) << round;
    for (int16_t s : x) energy += std::abs(s);
  }
  EXPECT_GT(energy, 0);
}

}  // namespace
}  // namespace zv::opl2

namespace zv::opl2 {
namespace {

// Silent is what lets a player skip the sample loop: true only while rendering gives zeros. A
// released operator keeps running and gives -1 on its wave's negative half, so a chip that has
// played stays audible to the last bit until its phases stand still on a positive half.
TEST(Opl2Chip, SilentOnlyWhileEveryOperatorStandsStillAtNothing) {
  Rig rig;
  EXPECT_TRUE(Silent(rig.chip)) << "after reset";
  LoadVoice(rig.chip, 4, PureCarrier(0x21, 0, 0xF0, 0x0F));
  EXPECT_TRUE(Silent(rig.chip)) << "a voice alone makes no sound";
  KeyOn(rig.chip, 4, 4, 500);
  EXPECT_FALSE(Silent(rig.chip));
  EXPECT_GT(Rms(rig.Run(2000), 1000, 2000), 100.0);
  KeyOff(rig.chip, 4);
  rig.Run(40000);
  EXPECT_FALSE(Silent(rig.chip)) << "released, but the phases still run";
  std::vector<int16_t> tail = rig.Run(4000);
  EXPECT_EQ(*std::max_element(tail.begin(), tail.end()), 0);
  EXPECT_EQ(*std::min_element(tail.begin(), tail.end()), -1);
  // F-number 0 stops the phases; on a positive half the chip then gives nothing at all.
  for (int i = 0; i < 1024; ++i) {
    SetPitch(rig.chip, 4, 0, 0, false);
    if (Silent(rig.chip)) break;
    SetPitch(rig.chip, 4, 1, 512, false);  // one step of the wave a sample
    rig.Run(1);
  }
  ASSERT_TRUE(Silent(rig.chip));
  tail = rig.Run(4000);
  EXPECT_TRUE(std::all_of(tail.begin(), tail.end(), [](int16_t v) { return v == 0; }));
  KeyOn(rig.chip, 4, 4, 500);
  EXPECT_FALSE(Silent(rig.chip));
}

}  // namespace
}  // namespace zv::opl2
