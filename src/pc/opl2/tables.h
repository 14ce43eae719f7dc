// The YM3812's ROM tables and fixed patterns, as data.
#pragma once
#include <array>
#include <cstdint>

namespace zv::opl2 {

// Quarter-wave log-sine ROM: round(-log2(sin((i + 0.5) * pi / 512)) * 256), attenuation in
// 1/256 of a factor of two, for the first quarter of the wave.
inline constexpr std::array<uint16_t, 256> kLogSine = {
    2137, 1731, 1543, 1419, 1326, 1252, 1190, 1137, 1091, 1050, 1013, 979, 949, 920, 894, 869, 846, 825, 804, 785,
    767,  749,  732,  717,  701,  687,  672,  659,  646,  633,  621,  609, 598, 587, 576, 566, 556, 546, 536, 527,
    518,  509,  501,  492,  484,  476,  468,  461,  453,  446,  439,  432, 425, 418, 411, 405, 399, 392, 386, 380,
    375,  369,  363,  358,  352,  347,  341,  336,  331,  326,  321,  316, 311, 307, 302, 297, 293, 289, 284, 280,
    276,  271,  267,  263,  259,  255,  251,  248,  244,  240,  236,  233, 229, 226, 222, 219, 215, 212, 209, 205,
    202,  199,  196,  193,  190,  187,  184,  181,  178,  175,  172,  169, 167, 164, 161, 159, 156, 153, 151, 148,
    146,  143,  141,  138,  136,  134,  131,  129,  127,  125,  122,  120, 118, 116, 114, 112, 110, 108, 106, 104,
    102,  100,  98,   96,   94,   92,   91,   89,   87,   85,   83,   82,  80,  78,  77,  75,  74,  72,  70,  69,
    67,   66,   64,   63,   62,   60,   59,   57,   56,   55,   53,   52,  51,  49,  48,  47,  46,  45,  43,  42,
    41,   40,   39,   38,   37,   36,   35,   34,   33,   32,   31,   30,  29,  28,  27,  26,  25,  24,  23,  23,
    22,   21,   20,   20,   19,   18,   17,   17,   16,   15,   15,   14,  13,  13,  12,  12,  11,  10,  10,  9,
    9,    8,    8,    7,    7,    7,    6,    6,    5,    5,    5,    4,   4,   4,   3,   3,   3,   2,   2,   2,
    2,    1,    1,    1,    1,    1,    1,    1,    0,    0,    0,    0,   0,   0,   0,   0,
};

// Exponent ROM: round((2^(i / 256) - 1) * 1024); turns a log-domain level back into a linear one.
inline constexpr std::array<uint16_t, 256> kExponent = {
    0,   3,   6,   8,   11,  14,  17,  20,  22,  25,  28,   31,   34,   37,   40,  42,  45,  48,  51,  54,  57,  60,
    63,  66,  69,  72,  75,  78,  81,  84,  87,  90,  93,   96,   99,   102,  105, 108, 111, 114, 117, 120, 123, 126,
    130, 133, 136, 139, 142, 145, 148, 152, 155, 158, 161,  164,  168,  171,  174, 177, 181, 184, 187, 190, 194, 197,
    200, 204, 207, 210, 214, 217, 220, 224, 227, 231, 234,  237,  241,  244,  248, 251, 255, 258, 262, 265, 268, 272,
    276, 279, 283, 286, 290, 293, 297, 300, 304, 308, 311,  315,  318,  322,  326, 329, 333, 337, 340, 344, 348, 352,
    355, 359, 363, 367, 370, 374, 378, 382, 385, 389, 393,  397,  401,  405,  409, 412, 416, 420, 424, 428, 432, 436,
    440, 444, 448, 452, 456, 460, 464, 468, 472, 476, 480,  484,  488,  492,  496, 501, 505, 509, 513, 517, 521, 526,
    530, 534, 538, 542, 547, 551, 555, 560, 564, 568, 572,  577,  581,  585,  590, 594, 599, 603, 607, 612, 616, 621,
    625, 630, 634, 639, 643, 648, 652, 657, 661, 666, 670,  675,  680,  684,  689, 693, 698, 703, 708, 712, 717, 722,
    726, 731, 736, 741, 745, 750, 755, 760, 765, 770, 774,  779,  784,  789,  794, 799, 804, 809, 814, 819, 824, 829,
    834, 839, 844, 849, 854, 859, 864, 869, 874, 880, 885,  890,  895,  900,  906, 911, 916, 921, 927, 932, 937, 942,
    948, 953, 959, 964, 969, 975, 980, 986, 991, 996, 1002, 1007, 1013, 1018,
};

// Frequency multiplier register value to twice the multiple: 0.5, 1, 2, ..., 10, 10, 12, 12, 15,
// 15 (the chip's multiplier ROM; 11, 13 and 14 do not exist).
inline constexpr std::array<uint8_t, 16> kMultipleTimesTwo = {1,  2,  4,  6,  8,  10, 12, 14,
                                                              16, 18, 20, 20, 24, 24, 30, 30};

// Key-scale-level ROM by the F-number's top four bits, in 0.75 dB steps at block 8 (one block
// lower is 8 steps, 6 dB, less); from the attenuation table of the chip's application manual.
inline constexpr std::array<uint8_t, 16> kKeyScaleLevel = {0,  32, 40, 45, 48, 51, 53, 55,
                                                           56, 58, 59, 60, 61, 62, 63, 64};

// Key scale level register bits 7-6 to a right shift of the 6 dB/octave figure. Quirk: the bit
// order is the chip's, 1 is 3 dB/octave and 2 is 1.5 dB/octave; 0 (no scaling) is handled apart.
inline constexpr std::array<uint8_t, 4> kKeyScaleShift = {0, 1, 2, 0};

// Envelope increments of the rates 4-47 on the clocks they are due, by the rate's low two bits
// and the clock's place in a group of eight: 4, 5, 6 or 7 steps in eight.
inline constexpr std::array<std::array<uint8_t, 8>, 4> kSlowRateSteps = {{
    {0, 1, 0, 1, 0, 1, 0, 1},
    {0, 1, 0, 1, 1, 1, 0, 1},
    {0, 1, 1, 1, 0, 1, 1, 1},
    {0, 1, 1, 1, 1, 1, 1, 1},
}};

// Envelope increments of the rates 48-63, which are due on every sample, by the sample number
// modulo 8 (measured sample by sample on the chip): rates 60-63 step by 4 everywhere.
inline constexpr std::array<std::array<uint8_t, 8>, 16> kFastRateSteps = {{
    {1, 0, 1, 0, 1, 0, 1, 0},  // 48
    {1, 0, 1, 1, 1, 0, 1, 0},
    {1, 0, 1, 1, 1, 0, 1, 1},
    {1, 0, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1},  // 52
    {1, 1, 1, 2, 2, 1, 1, 1},
    {2, 1, 1, 2, 2, 1, 1, 2},
    {2, 1, 1, 2, 2, 2, 2, 2},
    {2, 2, 2, 2, 2, 2, 2, 2},  // 56
    {2, 2, 2, 4, 4, 2, 2, 2},
    {4, 2, 2, 4, 4, 2, 2, 4},
    {4, 2, 2, 4, 4, 4, 4, 4},
    {4, 4, 4, 4, 4, 4, 4, 4},  // 60-63
    {4, 4, 4, 4, 4, 4, 4, 4},
    {4, 4, 4, 4, 4, 4, 4, 4},
    {4, 4, 4, 4, 4, 4, 4, 4},
}};

// The envelope clock of the sample t counts t - 4 from reset: a rate 4g + L below 48 is due on
// the samples whose count is a multiple of 2^(12 - g), and the count above those bits picks the
// step from its group of eight; rates 48-63 are due on every sample.
inline constexpr uint32_t kEnvelopeClockOffset = 4;

// Each effective rate 0-63 as the trailing-zero count its clocks need (255: never steps) and the
// step on such clocks by the next three bits of the count: the two tables above unfolded.
struct RateTable {
  std::array<uint8_t, 64> shift{};
  std::array<std::array<uint8_t, 8>, 64> steps{};
};
constexpr RateTable MakeRateTable() {
  RateTable t{};
  for (int rate = 0; rate < 64; ++rate) {
    int group = rate >> 2;
    t.shift[rate] = static_cast<uint8_t>(group == 0 ? 255 : group < 12 ? 12 - group : 0);
    for (int i = 0; i < 8; ++i) {
      if (group == 0) continue;
      // A fast rate's count t - 4 is 4 places past the sample number modulo 8.
      t.steps[rate][i] =
          group < 12 ? kSlowRateSteps[rate & 3][i] : kFastRateSteps[rate - 48][(i + kEnvelopeClockOffset) & 7];
    }
  }
  return t;
}
inline constexpr RateTable kRates = MakeRateTable();

// Operator register offsets 00h-15h to operator numbers (channel * 2, + 1 for the carrier);
// -1 marks the six offsets that address no operator.
inline constexpr std::array<int8_t, 32> kOperatorAtOffset = {0,  2,  4,  1,  3,  5,  -1, -1,  // 00h-07h: channels 0-2
                                                             6,  8,  10, 7,  9,  11, -1, -1,  // 08h-0Fh: channels 3-5
                                                             12, 14, 16, 13, 15, 17, -1, -1,  // 10h-15h: channels 6-8
                                                             -1, -1, -1, -1, -1, -1, -1, -1};

// A log-domain value that no attenuation can bring back above zero: the silent parts of waves.
// Levels from 13 * 256 up give 0.
inline constexpr uint16_t kSilentLog = 13 * 256;
// The sign of a wave entry, as an offset into the second half of the linear table.
inline constexpr uint16_t kNegative = 8192;

// The four waveforms over a whole 1,024-step period, unfolded from the quarter-wave ROM the
// way the chip reads it: bit 8 of the phase mirrors the quarter, bit 9 gives the sign. Each entry
// is a log-sine value, kSilentLog where the wave is zero, plus kNegative on the negative half.
constexpr std::array<std::array<uint16_t, 1024>, 4> MakeWaveTables() {
  std::array<std::array<uint16_t, 1024>, 4> waves{};
  for (int p = 0; p < 1024; ++p) {
    bool mirrored = (p & 256) != 0;
    bool negative = (p & 512) != 0;
    uint16_t value = kLogSine[mirrored ? (~p & 255) : (p & 255)];
    waves[0][p] = negative ? (value + kNegative) : value;     // sine
    waves[1][p] = negative ? kSilentLog : value;              // half sine
    waves[2][p] = value;                                      // absolute sine
    waves[3][p] = mirrored ? kSilentLog : kLogSine[p & 255];  // quarter pulses
  }
  return waves;
}
inline constexpr std::array<std::array<uint16_t, 1024>, 4> kWaves = MakeWaveTables();

// The exponent ROM and the shift that follow the addition of a wave entry and an attenuation
// (at most 511 * 8), for every sum: ((ROM entry of the fraction + 1024) * 2) >> (level / 256),
// complemented in the second half: the negative half of a wave is -x - 1, so even a silent
// operator gives -1 there. One look-up turns a log-domain level into a signed linear one.
inline constexpr int kLinearLevels = 8192;
constexpr std::array<int16_t, 2 * kLinearLevels> MakeLinearTable() {
  std::array<int16_t, 2 * kLinearLevels> linear{};
  for (int level = 0; level < kLinearLevels; ++level) {
    int out = ((kExponent[~level & 0xFF] | 0x400) << 1) >> (level >> 8);
    linear[level] = static_cast<int16_t>(out);
    linear[kLinearLevels + level] = static_cast<int16_t>(~out);
  }
  return linear;
}
inline constexpr std::array<int16_t, 2 * kLinearLevels> kLinear = MakeLinearTable();

}  // namespace zv::opl2
