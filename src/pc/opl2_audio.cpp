/*
 * Keeps the card's samples in step with its register writes. Write first has Make render up to the
 * write's sample if anyone listens, then changes the chip; Take hands out what Make left in
 * waiting_ and renders the remainder directly. made_ counts the samples rendered on both paths.
 */
#include "pc/opl2_audio.h"

#include <algorithm>

namespace zv {
namespace {

constexpr int64_t kNsPerSecond = 1'000'000'000;

}  // namespace

Opl2Audio::Opl2Audio() {
  opl2::Reset(chip_);
  opl2::Reset(fading_);
}

uint64_t Opl2Audio::SampleAt(int64_t ns) {
  if (ns <= 0) return 0;
  // Whole seconds apart, so that the products stay far inside 64 bits.
  auto seconds = static_cast<uint64_t>(ns / kNsPerSecond), rest = static_cast<uint64_t>(ns % kNsPerSecond);
  // Rounds up, so 1 ns gives sample 1; TimeOf(1) is 20,114 ns, which also comes back as 1.
  return seconds * opl2::kSampleRate + (rest * opl2::kSampleRate + kNsPerSecond - 1) / kNsPerSecond;
}

int64_t Opl2Audio::TimeOf(uint64_t sample) {
  uint64_t seconds = sample / opl2::kSampleRate, rest = sample % opl2::kSampleRate;
  return static_cast<int64_t>(seconds * kNsPerSecond + rest * kNsPerSecond / opl2::kSampleRate);
}

void Opl2Audio::Make(uint64_t upTo) {
  while (made_ < upTo) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(upTo - made_, 4096));
    int16_t* out;
    if (taken_) {
      // Reset only once drained, since waitingHead_ indexes into the buffer.
      if (waitingHead_ == waiting_.size()) waiting_.clear(), waitingHead_ = 0;
      size_t at = waiting_.size();
      waiting_.resize(at + n);
      out = waiting_.data() + at;
    } else {
      scratch_.resize(n);
      out = scratch_.data();
    }
    opl2::Render(chip_, out, n);
    if (sampleTap_) sampleTap_({out, n});
    made_ += n;
  }
}

void Opl2Audio::CatchUpTo(uint64_t sample) {
  if (Listening()) Make(sample);
}

void Opl2Audio::Write(uint64_t sample, uint8_t reg, uint8_t value) {
  if (Listening()) Make(sample);
  // A late write moves to the next unmade sample, and the tap is told that one.
  sample = std::max(sample, made_);
  if (writeTap_) writeTap_(sample, reg, value);
  opl2::Write(chip_, reg, value);
}

void Opl2Audio::StartFade(int samples) {
  // Later writes reach only chip_, so the copy plays on with the old registers.
  fading_ = chip_;
  fadeLength_ = samples;
  fadeLeft_ = samples;
}

void Opl2Audio::Take(int16_t* out, size_t count) {
  size_t fromWaiting = std::min(count, waiting_.size() - waitingHead_);
  std::copy_n(waiting_.begin() + static_cast<ptrdiff_t>(waitingHead_), fromWaiting, out);
  waitingHead_ += fromWaiting;
  size_t rest = count - fromWaiting;
  if (rest > 0) {
    // Straight into the host's buffer.
    opl2::Render(chip_, out + fromWaiting, rest);
    if (sampleTap_) sampleTap_({out + fromWaiting, rest});
    made_ += rest;
  }
  takenCount_ += count;
  if (fadeLeft_ > 0) {
    scratch_.resize(count);
    opl2::Render(fading_, scratch_.data(), count);
    for (size_t i = 0; i < count; ++i) {
      // For a fade of 4, the old sound weighs 4/4, 3/4, 2/4, 1/4, then nothing.
      int left = fadeLeft_ > 0 ? fadeLeft_-- : 0;
      out[i] = static_cast<int16_t>((out[i] * (fadeLength_ - left) + scratch_[i] * left) / fadeLength_);
    }
  }
}

}  // namespace zv
