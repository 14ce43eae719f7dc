// The AdLib playback engine: card detection, the register writer with the card's waits, and the
// sequencer that plays one AMD module from the timer interrupt at 50 ticks a second.
#pragma once
#include <array>
#include <cstdint>

#include "music/amd_module.h"
#include "pc/timer.h"

namespace zv {

class Pc;

namespace music {
inline constexpr uint16_t kReload50Hz = 0x5D37;  // 1,193,182 / 23,863 = 50.001 Hz
inline constexpr uint16_t kReloadBios = 0xFFFF;
inline constexpr int kMaxLinearPitch = 2713;
inline constexpr int kWorkAreaBytes = 1314;
inline constexpr std::array<uint16_t, 12> kFNumbers = {343, 363, 385, 408, 432, 458, 485, 514, 544, 577, 611, 647};
inline constexpr std::array<uint8_t, 9> kOperatorOffsets = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};
inline constexpr std::array<uint8_t, 64> kVolumeCurve = {
    0,  3,  5,  8,  10, 13, 15, 17, 18, 20, 22, 23, 25, 26, 28, 29, 30, 32, 33, 34, 35, 36,
    37, 38, 39, 40, 41, 42, 43, 43, 44, 45, 46, 47, 47, 48, 49, 49, 50, 51, 51, 52, 53, 53,
    54, 54, 55, 56, 56, 57, 57, 58, 58, 59, 59, 60, 60, 61, 61, 62, 62, 63, 63, 63};

// octave * 344 + (F-number - 342): C of octave 0 is 1, B of octave 7 is 2,713.
constexpr int LinearPitch(int note, int octave) { return octave * 344 + (kFNumbers[(note + 11) % 12] - 342); }
}  // namespace music

struct ChannelRecord {
  int16_t pitchOffset = 0;   // linear pitch units added to the note by slides
  uint16_t portaTarget = 0;  // linear pitch
  uint8_t note = 0;          // 1-12
  uint8_t octave = 0;
  uint8_t instrument = 0;  // 0 none
  uint8_t command = 0;
  uint8_t parameter = 0;
  uint8_t volume = 0;         // 0-63
  uint8_t arpeggioPhase = 0;  // 0-2
  uint8_t portaSpeed = 0;     // the channel's last nonzero parameter
};

// The engine's work area, one heap block the loader hands over. Plain bytes and 16-bit words
// only, so it fits the block's 1,314 bytes exactly.
struct PlayerWork {
  std::array<uint16_t, amd::kMaxTracks> trackPointers;
  std::array<uint16_t, amd::kChannels> positions;
  std::array<uint8_t, amd::kChannels> counters;  // bits 0-6 rows to wait; bit 7 no event this row
  uint8_t orderPosition;
  uint8_t row;
  uint8_t tickCounter;
  uint8_t speed;
  AmdEvent event;
  std::array<ChannelRecord, amd::kChannels> channels;
  std::array<uint8_t, amd::kChannels> carrierLevels;
  std::array<uint8_t, amd::kChannels> modulatorLevels;
};
static_assert(sizeof(PlayerWork) == music::kWorkAreaBytes);

// The engine's own state besides the work area; owned by the program, one per PC.
struct MusicEngine {
  const uint8_t* module = nullptr;
  uint32_t moduleSize = 0;
  PlayerWork* work = nullptr;
  InterruptHandler savedVector;
  bool hooked = false;
  bool playing = false;  // set by the first SilenceChip that finds the chip
  bool jumpPending = false;
  uint8_t jumpPosition = 0;
  uint8_t jumpRow = 0;
  uint8_t bdShadow = 0;  // never reset between songs
};

// One register write: the address, 6 status reads, the value, then `delayReads` status reads.
void WriteOpl(Pc& pc, uint8_t reg, uint8_t value, int delayReads = 22);
// True when an OPL2 answers at 388h (its timer 1 runs out as it should).
bool AdlibDetect(Pc& pc);
// All channels silent and the playing flag set, when the chip answers.
void SilenceChip(Pc& pc, MusicEngine& engine);
// Plays `module` (its `size` bytes) from position 0, row 0 on the timer interrupt. `work` must
// have room for a PlayerWork; both blocks must live until StopPlayer.
void StartPlayer(Pc& pc, MusicEngine& engine, const uint8_t* module, uint32_t size, uint8_t* work);
// Unhooks the interrupt, restores the timer's rate and silences the chip.
void StopPlayer(Pc& pc, MusicEngine& engine);
// One 50 Hz tick of the sequencer.
void PlayerTick(Pc& pc, MusicEngine& engine);

}  // namespace zv
