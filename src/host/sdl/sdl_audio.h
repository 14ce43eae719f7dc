// The AdLib card's sound in the window: the OPL2 synthesiser fed by the PC's register writes,
// resampled by an SDL audio stream, with the timer interrupt run on the audio thread between
// samples so the music keeps sample-exact time.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "pc/opl2/opl2.h"
#include "pc/opl2_port.h"

namespace zv {

class Pc;

class SdlAudio : public Opl2Sink {
 public:
  explicit SdlAudio(Pc& pc);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the device and starts the ticks on the audio thread. False with `error` when there is
  // no device: the chip still takes writes and the ticks stay with the main thread.
  bool Open(std::string& error);
  void Close();
  bool Playing() const { return device_ != 0; }

  void OplWrite(uint8_t reg, uint8_t value) override;

  // Renders `count` chip samples with the timer interrupts due among them (the audio thread's
  // work; public so tests can run it without a device).
  void Synthesize(int16_t* out, size_t count);

 private:
  static void Callback(void* self, Uint8* stream, int len);
  void Fill(Uint8* stream, int len);

  // Renders n samples of the chip, crossfaded with the sound from before a song started or
  // stopped while a fade runs. Called with chipLock_ held.
  void RenderChip(int16_t* out, size_t n);

  static constexpr int kFadeSamples = opl2::kSampleRate / 50;  // 20 ms

  Pc& pc_;
  std::mutex chipLock_;
  opl2::Chip chip_;
  opl2::Chip fading_;  // the chip as it was when the tick vector last changed
  int fadeLeft_ = 0;
  std::vector<int16_t> fadeBuffer_;
  SDL_AudioDeviceID device_ = 0;
  SDL_AudioStream* stream_ = nullptr;
  std::vector<int16_t> chunk_;
  int deviceRate_ = 0, deviceFrameBytes_ = 0;
  int64_t silentCarry_ = 0;  // device frames times kSampleRate not yet turned into chip samples
  // Time to the next tick in units of 1/kSampleRate ns, so a sample is exactly 1e9 of them.
  int64_t untilTick_ = 0;
  uint64_t reloadGeneration_ = ~uint64_t{0};
};

}  // namespace zv
