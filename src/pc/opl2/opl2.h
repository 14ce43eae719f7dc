// A YM3812 (OPL2) synthesiser: nine two-operator FM channels turned into mono samples at the
// chip's own rate. The chip is a plain value: reset it, write registers, render samples.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace zv::opl2 {

inline constexpr int kSampleRate = 49716;  // 3.579545 MHz / 72
inline constexpr int kChannels = 9;
inline constexpr int kOperators = 18;

// Attenuation of the envelope generator: 9 bits of 0.1875 dB; 511 is silence.
inline constexpr int kMaxAttenuation = 511;

enum class EnvelopeStage : uint8_t { kAttack, kDecay, kSustain, kRelease };

// A key edge written to the channel and not yet seen by the envelope generator, which looks at
// the key on the envelope clock after the sample of the write.
enum class KeyEdge : uint8_t { kNone, kOn, kOff };

// One operator (slot). Register fields are kept as written; the derived fields are recomputed on
// each write that affects them, so that rendering only adds and looks up.
struct Operator {
  // 20h: tremolo, vibrato, EG type (sustain hold), key scale rate, multiple.
  bool tremolo = false;
  bool vibrato = false;
  bool sustainHold = false;
  bool keyScaleRate = false;
  uint8_t multiple = 0;
  // 40h: key scale level and total level. 60h, 80h: the four envelope rates and levels.
  uint8_t keyScaleLevel = 0;
  uint8_t totalLevel = 0;
  uint8_t attackRate = 0;
  uint8_t decayRate = 0;
  uint8_t sustainLevel = 0;
  uint8_t releaseRate = 0;
  // E0h bits 0-1 as written; what plays also depends on register 01h.
  uint8_t waveformSelect = 0;

  // Derived.
  uint8_t waveform = 0;         // the waveform that plays
  uint8_t attackEffective = 0;  // rates 0-63 after key scaling
  uint8_t decayEffective = 0;
  uint8_t releaseEffective = 0;
  uint16_t sustainAttenuation = 0;  // in envelope units
  uint16_t levelAttenuation = 0;    // total level plus key scale level, in envelope units
  uint32_t phaseStep = 0;           // per sample, vibrato included

  // Running state.
  uint32_t phase = 0;                   // bits 9-18 index the wave
  uint16_t envelope = kMaxAttenuation;  // the attenuation of the next sample to be made
  EnvelopeStage stage = EnvelopeStage::kRelease;
  KeyEdge keyEdge = KeyEdge::kNone;
  bool handOver = false;    // the next clock changes the stage and takes no step
  uint8_t rate = 0;         // the effective rate of the stage, 0 when nothing can change
  uint8_t rateShift = 255;  // trailing zeros an envelope clock needs for this rate
  uint8_t dueShift = 255;   // trailing zeros of the next clock that can change anything: 0 for a hand-over
};

struct Channel {
  uint16_t fnumber = 0;       // 10 bits, A0h and B0h bits 0-1
  uint8_t block = 0;          // B0h bits 2-4
  bool keyOn = false;         // B0h bit 5
  bool keySeen = false;       // the key as the envelope generator saw it on the last clock
  bool keyOnPending = false;  // keyed on: the wave restarts after the sample of the write
  uint8_t feedback = 0;       // C0h bits 1-3
  bool additive = false;      // C0h bit 0: both operators sound instead of FM
  // Derived from C0h as masks, so that the sample loop does not branch on them.
  int8_t feedbackShift = 0;                   // 9 - feedback
  int8_t feedbackMask = 0;                    // -1 with feedback, else 0
  int8_t modulationMask = -1;                 // -1 in FM: the modulator's output moves the carrier's phase
  int8_t additiveMask = 0;                    // -1 in additive connection: the modulator is heard
  std::array<int16_t, 2> modulatorHistory{};  // the modulator's last two outputs, for feedback
};

struct Chip {
  std::array<Channel, kChannels> channels{};
  std::array<Operator, kOperators> operators{};  // channel c: modulator 2c, carrier 2c + 1

  // Chip-wide register bits.
  bool waveformEnable = false;       // 01h bit 5
  bool noteSelect = false;           // 08h bit 6: which F-number bit feeds the key scale rate
  bool tremoloDeep = false;          // BDh bit 7: 4.8 dB instead of 1 dB
  bool tremoloDepthPending = false;  // BDh bit 7 changed: heard from the sample after the write
  bool vibratoDeep = false;          // BDh bit 6: 14 cents instead of 7
  uint8_t rhythm = 0;                // BDh bits 0-5, kept but played as melodic channels

  // Chip-wide counters.
  uint32_t sampleCounter = 0;      // samples since reset: the envelope clock, and divided down, tremolo and vibrato
  uint8_t tremoloPosition = 0;     // 0-209, one step every 64 samples
  uint8_t tremoloAttenuation = 0;  // current tremolo depth in envelope units
  uint8_t vibratoPosition = 0;     // 0-7, one step every 1,024 samples
};

void Reset(Chip& chip);

// Registers 02h-04h (timers) belong to the PC's port device and are accepted and ignored here,
// as are registers that address nothing. Rhythm mode (BDh bit 5) and speech mode (08h bit 7)
// are not modelled: channels 6-8 always play as melodic channels.
void Write(Chip& chip, uint8_t reg, uint8_t value);

// Mono samples at kSampleRate, the channels summed and clipped to 16 bits.
void Render(Chip& chip, int16_t* out, size_t count);

// True when the chip gives nothing but zeros until the next register write: every operator has
// released to full attenuation and stands still on the positive half of its wave. Render then
// only runs the chip-wide clocks.
bool Silent(const Chip& chip);

}  // namespace zv::opl2
