#include "host/sdl/sdl_audio.h"

#include <algorithm>
#include <cstring>

#include "host/sdl/quiet_alsa.h"
#include "pc/pc.h"

namespace zv {
namespace {

constexpr size_t kChunkSamples = 256;            // about 5 ms of chip output per stream put

}  // namespace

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

bool SdlAudio::Open(std::string& error) {
  QuietAlsa quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;  // about 11 ms: a register write is heard within two buffers
  want.callback = &SdlAudio::Callback;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device_ == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  stream_ = SDL_NewAudioStream(AUDIO_S16SYS, 1, opl2::kSampleRate, have.format, have.channels, have.freq);
  if (!stream_) {
    error = SDL_GetError();
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  deviceRate_ = have.freq;
  deviceFrameBytes_ = static_cast<int>(SDL_AUDIO_BITSIZE(have.format) / 8 * have.channels);
  pc_.SetTicksFromAudio(true);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);  // waits for the callback to finish
  device_ = 0;
  SDL_FreeAudioStream(stream_);
  stream_ = nullptr;
  pc_.SetTicksFromAudio(false);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Synthesize(int16_t* out, size_t count) {
  if (!pc_.TicksFromAudio()) pc_.SetTicksFromAudio(true);  // tests run it without a device
  pc_.RenderAudio(out, count);
}

void SdlAudio::Callback(void* self, Uint8* stream, int len) { static_cast<SdlAudio*>(self)->Fill(stream, len); }

void SdlAudio::Fill(Uint8* stream, int len) {
  chunk_.resize(kChunkSamples);
  bool silent;
  {
    std::lock_guard lock(pc_.InterruptLock());
    silent = opl2::Silent(pc_.audio.Chip()) && !pc_.audio.Fading();
  }
  if (silent && deviceFrameBytes_ > 0) {
    // Nothing to hear: what the stream still holds, then zeros, without resampling. The ticks
    // still run for the time the buffer lasts, so the program's timer keeps its pace.
    int got = std::max(SDL_AudioStreamGet(stream_, stream, len), 0);
    std::memset(stream + got, 0, static_cast<size_t>(len - got));
    silentCarry_ += static_cast<int64_t>((len - got) / deviceFrameBytes_) * opl2::kSampleRate;
    size_t samples = static_cast<size_t>(silentCarry_ / deviceRate_);
    silentCarry_ %= deviceRate_;
    while (samples > 0) {
      size_t n = std::min(samples, chunk_.size());
      Synthesize(chunk_.data(), n);
      samples -= n;
    }
    return;
  }
  while (SDL_AudioStreamAvailable(stream_) < len) {
    Synthesize(chunk_.data(), chunk_.size());
    if (SDL_AudioStreamPut(stream_, chunk_.data(), static_cast<int>(chunk_.size() * sizeof(int16_t))) != 0) break;
  }
  int got = SDL_AudioStreamGet(stream_, stream, len);
  if (got < len) std::memset(stream + std::max(got, 0), 0, static_cast<size_t>(len - std::max(got, 0)));
}

}  // namespace zv
