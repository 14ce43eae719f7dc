// The AdLib card's sound in the window: the PC's audio clock (Pc::RenderAudio) run on the audio
// thread, so the timer interrupt falls between samples and the music keeps sample-exact time,
// resampled to the device's rate by our own converter (host/sdl/resampler.h).
#pragma once
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/sdl/resampler.h"
#include "pc/opl2/opl2.h"

namespace zv {

class Pc;

class SdlAudio {
 public:
  explicit SdlAudio(Pc& pc);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the device called `device` (SDL's name; empty: the default one, which is also tried
  // when the named one fails) and starts the ticks on the audio thread. False with `error` when
  // there is no device: the chip still takes writes and the ticks stay with the main thread.
  bool Open(const std::string& device, std::string& error);
  // 0 to 100: the level on a curve that sounds even (the square of the fraction).
  void SetVolume(int percent);
  // The output devices SDL knows, by the names Open takes.
  static std::vector<std::string> DeviceNames(std::string& error);
  void Close();
  bool Playing() const { return device_ != 0; }

  // Renders `count` chip samples with the timer interrupts due among them, at the volume (the
  // audio thread's work; public so tests can run it without a device).
  void Synthesize(int16_t* out, size_t count);

 private:
  static void Callback(void* self, Uint8* stream, int len);
  void Fill(Uint8* stream, int len);

  static constexpr int kFadeSamples = opl2::kSampleRate / 50;  // 20 ms

  Pc& pc_;
  SDL_AudioDeviceID device_ = 0;
  std::optional<Resampler> resampler_;
  int channels_ = 1;
  std::atomic<int> gain_{kUnity};  // of kUnity
  static constexpr int kUnity = 1 << 15;
  std::vector<int16_t> chunk_, mono_;  // the chip's samples, and them at the device's rate
};

}  // namespace zv
