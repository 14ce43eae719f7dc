// The quiet channels' shortcut of the sample loop against the full table path: a channel whose
// operators are too attenuated to give more than 0 or -1 must leave every sample, phase and
// feedback history exactly as the tables would.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pc/opl2/envelope.h"
#include "pc/opl2/opl2.h"
#include "pc/opl2/render.h"
#include "pc/opl2/voice.h"

namespace zv::opl2 {
namespace {

struct Lcg {
  uint32_t state;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

struct Routing {
  uint8_t modulatorWave, carrierWave;
  bool additive;
  int feedback;
};

// Whether the chip's state can be told apart by anything it will play: the modulator's phase
// only by its heard bits (the loop keeps it reduced), the rest exactly.
void ExpectSameState(const Chip& a, const Chip& b, const char* where) {
  for (int o = 0; o < kOperators; ++o) {
    uint32_t heard = (o & 1) ? ~0u : (1u << 19) - 1;
    ASSERT_EQ(a.operators[o].phase & heard, b.operators[o].phase & heard) << where << " operator " << o;
    ASSERT_EQ(a.operators[o].envelope, b.operators[o].envelope) << where << " operator " << o;
    ASSERT_EQ(a.operators[o].stage, b.operators[o].stage) << where << " operator " << o;
  }
  for (int c = 0; c < kChannels; ++c)
    ASSERT_EQ(a.channels[c].modulatorHistory, b.channels[c].modulatorHistory) << where;
  ASSERT_EQ(a.sampleCounter, b.sampleCounter) << where;
}

// A channel of the routing whose levels leave it loud, quiet (too attenuated to be heard, its
// envelope still moving or standing) or half quiet; notes start and stop at random moments, so
// channels pass from loud to quiet mid-span with a loud history, and back by key-ons.
void WriteRandomChannel(Chip& chip, Lcg& rng, int c, const Routing& routing) {
  static constexpr uint8_t kLevels[] = {0x00, 0x10, 0x3F, 0x3F, 0xFF};  // key scale level 3 on the last
  static constexpr uint8_t kSustainRelease[] = {0xF3, 0xF8, 0x5F, 0x0F, 0xA1};
  uint8_t flags = static_cast<uint8_t>(rng.Next() & 0xE1);  // tremolo, vibrato, hold, multiple 1
  for (int k = 0; k < 2; ++k) {
    OperatorVoice op;
    op.flags = static_cast<uint8_t>(flags | (rng.Next() % 4));
    op.levels = kLevels[rng.Next() % 5];
    op.attackDecay = static_cast<uint8_t>(0x80 | (rng.Next() & 0x7F));
    op.sustainRelease = kSustainRelease[rng.Next() % 5];
    op.waveform = k == 0 ? routing.modulatorWave : routing.carrierWave;
    LoadOperator(chip, static_cast<uint8_t>(kModulatorOffset[c] + 3 * k), op);
  }
  Write(chip, static_cast<uint8_t>(0xC0 + c), static_cast<uint8_t>(routing.feedback << 1 | (routing.additive ? 1 : 0)));
  SetPitch(chip, c, static_cast<int>(rng.Next() % 8), static_cast<int>(rng.Next() % 1024), rng.Next() % 3 != 0);
}

TEST(Opl2Quiet, ShortcutRendersExactlyAsTheTables) {
  static constexpr Routing kRoutings[] = {
      {0, 0, false, 0}, {0, 0, false, 1}, {0, 0, false, 7}, {0, 0, true, 0},  {0, 0, true, 5}, {1, 0, false, 4},
      {0, 1, false, 6}, {2, 0, true, 3},  {0, 3, true, 7},  {3, 2, false, 7}, {1, 1, true, 2}, {2, 3, false, 0},
  };
  for (const Routing& routing : kRoutings) {
    SCOPED_TRACE(testing::Message() << "waves " << int{routing.modulatorWave} << "/" << int{routing.carrierWave}
                                    << (routing.additive ? " additive" : " FM") << " feedback " << routing.feedback);
    Chip fast, full;
    Reset(fast);
    Write(fast, 0x01, 0x20);
    Write(fast, 0xBD, 0xC0);
    Lcg rng{routing.modulatorWave * 1000u + routing.carrierWave * 100u + routing.feedback * 2u + routing.additive};
    for (int c = 0; c < kChannels; ++c) WriteRandomChannel(fast, rng, c, routing);
    full = fast;
    std::vector<int16_t> a(700), b(700);
    size_t sounding = 0, quietSpans = 0, quietMinusOnes = 0;
    for (int step = 0; step < 600; ++step) {
      // Up to 700 samples: chunks start and end anywhere in the 64-sample spans.
      size_t n = 1 + rng.Next() % 700;
      for (int c = 0; c < kChannels; ++c) {
        const Operator& m = fast.operators[2 * c];
        const Operator& k = fast.operators[2 * c + 1];
        auto quiet = [&](const Operator& op) {
          return op.stage != EnvelopeStage::kAttack && op.envelope + op.levelAttenuation >= kSilentLog / 8;
        };
        if (quiet(m) && quiet(k) && !EnvelopeSilent(m)) {
          ++quietSpans;
          quietMinusOnes += fast.channels[c].modulatorHistory[0] == -1;
        }
      }
      Render(fast, a.data(), n);
      RenderWithoutQuietShortcut(full, b.data(), n);
      for (size_t i = 0; i < n; ++i) {
        ASSERT_EQ(a[i], b[i]) << "step " << step << " sample " << i;
        sounding += a[i] != 0;
      }
      ExpectSameState(fast, full, "after a chunk");
      if (rng.Next() % 3 == 0) {
        int c = static_cast<int>(rng.Next() % kChannels);
        if (rng.Next() % 2) {
          WriteRandomChannel(fast, rng, c, routing);
        } else {
          KeyOff(fast, c);
        }
        full.channels = fast.channels;
        full.operators = fast.operators;
      }
    }
    // Neither silence nor a script without quiet channels would prove anything.
    EXPECT_GT(sounding, 10000u);
    EXPECT_GT(quietSpans, 300u);
    if (routing.modulatorWave == 0) {
      EXPECT_GT(quietMinusOnes, 20u);
    }
  }
}

}  // namespace
}  // namespace zv::opl2
