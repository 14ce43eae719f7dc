// Programming a channel by its register bytes: the five operator registers of each operator,
// the feedback/connection byte, and notes by block and F-number. Used by the toolkit, the
// tests and the benchmark to set up sounds without spelling out register offsets.
#pragma once
#include <cstdint>

#include "pc/opl2/opl2.h"

namespace zv::opl2 {

// The operator register bytes (20h, 40h, 60h, 80h, E0h groups) of one operator.
struct OperatorVoice {
  uint8_t flags = 0x01;           // 20h: tremolo, vibrato, sustain hold, key scale rate, multiple
  uint8_t levels = 0x00;          // 40h: key scale level, total level
  uint8_t attackDecay = 0xF0;     // 60h
  uint8_t sustainRelease = 0x0F;  // 80h
  uint8_t waveform = 0x00;        // E0h
};

struct Voice {
  OperatorVoice modulator;
  OperatorVoice carrier;
  uint8_t feedbackConnection = 0x00;  // C0h
};

// Register offset of a channel's modulator within the operator groups; the carrier is 3 above.
inline constexpr uint8_t kModulatorOffset[kChannels] = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};

void LoadOperator(Chip& chip, uint8_t offset, const OperatorVoice& op);
void LoadVoice(Chip& chip, int channel, const Voice& voice);

// Writes A0h and B0h: the F-number and block, with the key on or off.
void SetPitch(Chip& chip, int channel, int block, int fnumber, bool keyOn);
inline void KeyOn(Chip& chip, int channel, int block, int fnumber) { SetPitch(chip, channel, block, fnumber, true); }
void KeyOff(Chip& chip, int channel);

}  // namespace zv::opl2
