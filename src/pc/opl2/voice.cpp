/*
 * Turns patches and notes into register writes. LoadVoice sends both operators through
 * LoadOperator and then the channel's C0h byte; SetPitch handles pitch and key, and KeyOff reuses
 * it. Channels must be 0 to 8.
 */
#include "pc/opl2/voice.h"

namespace zv::opl2 {

void LoadOperator(Chip& chip, uint8_t offset, const OperatorVoice& op) {
  Write(chip, static_cast<uint8_t>(0x20 + offset), op.flags);
  Write(chip, static_cast<uint8_t>(0x40 + offset), op.levels);
  Write(chip, static_cast<uint8_t>(0x60 + offset), op.attackDecay);
  Write(chip, static_cast<uint8_t>(0x80 + offset), op.sustainRelease);
  Write(chip, static_cast<uint8_t>(0xE0 + offset), op.waveform);
}

void LoadVoice(Chip& chip, int channel, const Voice& voice) {
  LoadOperator(chip, kModulatorOffset[channel], voice.modulator);
  LoadOperator(chip, static_cast<uint8_t>(kModulatorOffset[channel] + 3), voice.carrier);
  Write(chip, static_cast<uint8_t>(0xC0 + channel), voice.feedbackConnection);
}

void SetPitch(Chip& chip, int channel, int block, int fnumber, bool keyOn) {
  Write(chip, static_cast<uint8_t>(0xA0 + channel), static_cast<uint8_t>(fnumber & 0xFF));
  // Block 4, F-number 244h, key on: A0h got 44h, and this byte is 20h | 10h | 02h = 32h.
  Write(chip, static_cast<uint8_t>(0xB0 + channel),
        static_cast<uint8_t>((keyOn ? 0x20 : 0) | ((block & 7) << 2) | ((fnumber >> 8) & 3)));
}

void KeyOff(Chip& chip, int channel) {
  // B0h mixes the key bit with pitch bits, so the stored pitch is written back unchanged.
  const Channel& ch = chip.channels[channel];
  SetPitch(chip, channel, ch.block, ch.fnumber, false);
}

}  // namespace zv::opl2
