// The AdLib card's sound on one clock: the synthesiser, rendered up to the moment of each
// register write before the write takes effect (catch-up rendering), so that every write is heard
// from the sample of its time. Sample k of the card is made at k / 49,716 s on the PC's clock.
// Samples are made only while someone listens: a host that takes them (Pc::RenderAudio), or a
// tap that records them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "pc/opl2/opl2.h"

namespace zv {

class Opl2Audio {
 public:
  // Every sample the card makes, in order (the card's own output, before any host fade).
  using SampleTap = std::function<void(std::span<const int16_t>)>;
  // Every register write with the sample from which it is heard.
  using WriteTap = std::function<void(uint64_t sample, uint8_t reg, uint8_t value)>;

  Opl2Audio();

  void SetSampleTap(SampleTap tap) { sampleTap_ = std::move(tap); }
  void SetWriteTap(WriteTap tap) { writeTap_ = std::move(tap); }
  // Samples are taken by a host through Take (set by Pc::RenderAudio's users).
  void SetTaken(bool taken) { taken_ = taken; }
  bool Listening() const { return taken_ || static_cast<bool>(sampleTap_); }

  // The first sample made at or after `ns` on the PC's clock.
  static uint64_t SampleAt(int64_t ns);
  // The PC-clock time of sample `sample`, rounded down to the nanosecond.
  static int64_t TimeOf(uint64_t sample);

  // A register write heard from sample `sample` (or from the next sample to be made, if that
  // is later): renders the samples before it first.
  void Write(uint64_t sample, uint8_t reg, uint8_t value);
  // A write from outside any schedule (the window's main thread): heard from the next sample.
  void WriteNow(uint8_t reg, uint8_t value) { Write(made_, reg, value); }
  // Makes the samples before `sample`.
  void CatchUpTo(uint64_t sample);
  // The next `count` samples for the host: those catch-up rendering made, then new ones.
  void Take(int16_t* out, size_t count);
  // Samples taken by the host so far, and made so far (taken or waiting, or only tapped).
  uint64_t Taken() const { return taken_ ? takenCount_ : made_; }
  uint64_t Made() const { return made_; }

  // The window's fade: the sound of the moment fades out over `samples` while the new sound
  // fades in, in what Take gives (recordings keep the card's own output).
  void StartFade(int samples);

  const opl2::Chip& Chip() const { return chip_; }

 private:
  void Make(uint64_t upTo);

  opl2::Chip chip_;
  opl2::Chip fading_;
  int fadeLength_ = 0, fadeLeft_ = 0;
  uint64_t made_ = 0;
  uint64_t takenCount_ = 0;
  bool taken_ = false;
  std::vector<int16_t> waiting_;  // made by catch-up rendering, not yet taken
  size_t waitingHead_ = 0;
  std::vector<int16_t> scratch_;
  SampleTap sampleTap_;
  WriteTap writeTap_;
};

}  // namespace zv
