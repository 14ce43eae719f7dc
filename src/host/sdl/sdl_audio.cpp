#include "host/sdl/sdl_audio.h"

#include <algorithm>
#include <cstdio>

#include "host/sdl/quiet_alsa.h"
#include "pc/pc.h"

namespace zv {
SdlAudio::SdlAudio(Pc& pc) : pc_(pc) {
  // A player hooks the tick before its first note and unhooks it before it silences the chip:
  // keep the sound of that moment and fade it out while the new sound fades in.
  pc_.timer.SetTickVectorObserver([this] {
    std::lock_guard lock(pc_.InterruptLock());
    pc_.audio.StartFade(kFadeSamples);
  });
}

SdlAudio::~SdlAudio() {
  Close();
  pc_.timer.SetTickVectorObserver(nullptr);
}

std::vector<std::string> SdlAudio::DeviceNames(std::string& error) {
  QuietAlsa quiet;
  std::vector<std::string> names;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return names;
  }
  for (int i = 0, n = SDL_GetNumAudioDevices(0); i < n; ++i)
    if (const char* name = SDL_GetAudioDeviceName(i, 0)) names.emplace_back(name);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return names;
}

void SdlAudio::SetVolume(int percent) {
  const int p = std::clamp(percent, 0, 100);
  gain_.store(p * p * kUnity / 10000);
}

bool SdlAudio::Open(const std::string& device, std::string& error) {
  QuietAlsa quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = "no sound device: running without sound";
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  // 32 ms at 48 kHz: the audio thread wakes 31 times a second, and a register write is heard
  // within two buffers (64 ms; music only, nothing to keep in step with a picture). Each wake
  // costs more than the samples it makes: at 1,024 frames (47 wakes) zv17 idle in a menu with
  // music took 0.55-0.66 % of a core, at 1,536 0.39-0.41 %, at 2,048 no less.
  want.samples = 1536;
  want.callback = &SdlAudio::Callback;
  want.userdata = this;
  constexpr int kChanges = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE;
  if (!device.empty()) {
    device_ = SDL_OpenAudioDevice(device.c_str(), 0, &want, &have, kChanges);
    if (device_ == 0)
      std::fprintf(stderr, "sound device \"%s\" not opened (%s; --audio-device list names them): using the default\n",
                   device.c_str(), SDL_GetError());
  }
  if (device_ == 0) device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, kChanges);
  if (device_ == 0) {
    error = "no sound device: running without sound";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  resampler_.emplace(opl2::kSampleRate, have.freq);
  channels_ = have.channels;
  pc_.SetTicksFromAudio(true);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);  // waits for the callback to finish
  device_ = 0;
  pc_.SetTicksFromAudio(false);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Synthesize(int16_t* out, size_t count) {
  if (!pc_.TicksFromAudio()) pc_.SetTicksFromAudio(true);  // tests run it without a device
  pc_.RenderAudio(out, count);
  if (const int gain = gain_.load(std::memory_order_relaxed); gain != kUnity)
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<int16_t>(out[i] * gain / kUnity);
}

void SdlAudio::Callback(void* self, Uint8* stream, int len) { static_cast<SdlAudio*>(self)->Fill(stream, len); }

void SdlAudio::Fill(Uint8* stream, int len) {
  // The device's format is ours (16-bit: no format change allowed); only rate and channels vary.
  auto* out = reinterpret_cast<int16_t*>(stream);
  const size_t frames = static_cast<size_t>(len) / sizeof(int16_t) / static_cast<size_t>(channels_);
  chunk_.resize(resampler_->InputFor(frames));
  Synthesize(chunk_.data(), chunk_.size());
  mono_.resize(frames);
  resampler_->Run(chunk_.data(), chunk_.size(), mono_.data(), frames);
  if (channels_ == 1) {
    std::copy(mono_.begin(), mono_.end(), out);
  } else {
    for (size_t i = 0; i < frames; ++i) std::fill_n(out + i * static_cast<size_t>(channels_), channels_, mono_[i]);
  }
}

}  // namespace zv
