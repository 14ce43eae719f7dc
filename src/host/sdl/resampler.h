// The card's 49,716 Hz to the sound device's rate: a windowed-sinc interpolator
// (32 taps, a Kaiser window, 256 table phases blended linearly, 16-bit
// products). At 48 kHz out it is flat within 0.1 dB to 18 kHz (-2.4 dB at 20
// kHz), about 84 dB SNR on a tone, and the little the card makes above 24 kHz
// folds back 45-62 dB down (into 23-24 kHz). The step between output samples is
// the rates' exact ratio, so pitch and the audio clock's pace stay exact. No
// arithmetic while the input is silent.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zv {

class Resampler {
 public:
  Resampler(int inRate, int outRate);

  // New input samples needed before `frames` more output samples can be made.
  size_t InputFor(size_t frames) const;
  // Appends `count` input samples, then makes `frames` output samples (count
  // must be at least InputFor(frames)).
  void Run(const int16_t* in, size_t count, int16_t* out, size_t frames);

  static constexpr int kTaps = 32;
  static constexpr int kPhases = 256;

 private:
  int64_t in_, out_;
  uint64_t perOut_;             // 2^40 / out_: a phase from frac_ without a division
  std::vector<int16_t> table_;  // (kPhases + 1) rows of kTaps, in 1/32768ths
  std::vector<int16_t> buf_;    // input from the current window's first sample on
  size_t pos_ = 0;              // the next output's window starts at buf_[pos_] ...
  int64_t frac_ = 0;            // ... plus frac_ / out_ of a sample
  size_t loudEnd_ = 0;          // buf_ is silent from here on
};

}  // namespace zv
