// The sample loop: chip-wide clocks, phase generators, log-domain operator outputs, the two
// connections and the mix.
#include <algorithm>
#include <bit>

#include "pc/opl2/envelope.h"
#include "pc/opl2/opl2.h"
#include "pc/opl2/registers.h"
#include "pc/opl2/tables.h"

namespace zv::opl2 {
namespace {

// One operator's output for a 10-bit phase (modulation included) and a 9-bit attenuation: the
// attenuation adds to the wave's log-sine value, and the exponent ROM with a shift turns the sum
// into a signed linear level of up to about ±4,090.
inline int OperatorOutput(uint32_t phase, int waveform, int attenuation) {
  uint16_t entry = kWaves[waveform][phase & 1023];
  int level = (entry & ~kNegative) + (attenuation << 3);
  int out = ((kExponent[~level & 0xFF] | 0x400) << 1) >> (level >> 8);
  return (entry & kNegative) ? -out : out;
}

inline int TotalAttenuation(const Operator& op, int tremolo) {
  int total = op.envelope + op.levelAttenuation + (op.tremolo ? tremolo : 0);
  return std::min(total, kMaxAttenuation);
}

void ClockEnvelopes(Chip& chip) {
  uint32_t counter = ++chip.envelopeCounter;
  int trailingZeros = std::countr_zero(counter);
  for (Operator& op : chip.operators) {
    if (!EnvelopeSilent(op)) ClockEnvelope(op, counter, trailingZeros);
  }
}

// Advances the clocks that run between samples: the envelope on every second sample, tremolo
// every 64 and vibrato every 1,024.
void ClockChip(Chip& chip) {
  uint32_t t = chip.sampleCounter++;
  if (t & 1) ClockEnvelopes(chip);
  if ((t & 63) == 63) {
    chip.tremoloPosition = static_cast<uint8_t>(chip.tremoloPosition == 209 ? 0 : chip.tremoloPosition + 1);
    chip.tremoloAttenuation = static_cast<uint8_t>(TremoloAttenuation(chip.tremoloPosition, chip.tremoloDeep));
  }
  if ((t & 1023) == 1023) {
    chip.vibratoPosition = (chip.vibratoPosition + 1) & 7;
    for (int c = 0; c < kChannels; ++c) {
      if (chip.operators[2 * c].vibrato || chip.operators[2 * c + 1].vibrato) RefreshChannel(chip, c);
    }
  }
}

inline int RenderChannel(Channel& ch, Operator& modulator, Operator& carrier, int tremolo) {
  int modulation = 0;
  if (!EnvelopeSilent(modulator)) {
    int feedback = ch.feedback ? (ch.modulatorHistory[0] + ch.modulatorHistory[1]) >> (9 - ch.feedback) : 0;
    modulation = OperatorOutput((modulator.phase >> 9) + static_cast<uint32_t>(feedback), modulator.waveform,
                                TotalAttenuation(modulator, tremolo));
    modulator.phase += modulator.phaseStep;
  }
  ch.modulatorHistory[1] = ch.modulatorHistory[0];
  ch.modulatorHistory[0] = static_cast<int16_t>(modulation);

  int out = 0;
  if (!EnvelopeSilent(carrier)) {
    uint32_t phase = (carrier.phase >> 9) + (ch.additive ? 0u : static_cast<uint32_t>(modulation));
    out = OperatorOutput(phase, carrier.waveform, TotalAttenuation(carrier, tremolo));
    carrier.phase += carrier.phaseStep;
  }
  return ch.additive ? out + modulation : out;
}

}  // namespace

void Render(Chip& chip, int16_t* out, size_t count) {
  for (size_t n = 0; n < count; ++n) {
    int tremolo = chip.tremoloAttenuation;
    int sum = 0;
    for (int c = 0; c < kChannels; ++c) {
      sum += RenderChannel(chip.channels[c], chip.operators[2 * c], chip.operators[2 * c + 1], tremolo);
    }
    out[n] = static_cast<int16_t>(std::clamp(sum, -32768, 32767));
    ClockChip(chip);
  }
}

}  // namespace zv::opl2
