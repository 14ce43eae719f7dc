#include "host/sdl/resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zv {
namespace {

// The modified Bessel function I0, by its series.
double BesselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 50; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
    if (term < sum * 1e-17) break;
  }
  return sum;
}

constexpr double kBeta = 8.0;  // Kaiser window: about 80 dB in the stop band

}  // namespace

Resampler::Resampler(int inRate, int outRate)
    : in_(inRate), out_(outRate), perOut_((uint64_t{1} << 40) / static_cast<uint64_t>(outRate)) {
  static_assert(kPhases == 256, "the phase's top 8 of 40 bits pick the row");
  // The cut sits 3 kHz below the lower Nyquist frequency, so the transition
  // (about 8 kHz wide at 32 taps) is over by the time the folded frequencies
  // could be heard.
  const double nyquist = std::min(inRate, outRate) / 2.0;
  const double cutoff = std::max(nyquist - 3000.0, nyquist * 0.8) / inRate;  // cycles a sample
  const double half = kTaps / 2.0;
  table_.resize(static_cast<size_t>(kPhases + 1) * kTaps);
  std::vector<double> row(kTaps);
  for (int p = 0; p <= kPhases; ++p) {
    double sum = 0;
    for (int j = 0; j < kTaps; ++j) {
      // Tap j is input sample `first + j`; the output lies half the window in,
      // plus the phase.
      double x = j - (half - 1) - static_cast<double>(p) / kPhases;
      double sinc = x == 0 ? 1 : std::sin(2 * std::numbers::pi * cutoff * x) / (2 * std::numbers::pi * cutoff * x);
      double r = x / half;
      double window = std::abs(r) >= 1 ? 0 : BesselI0(kBeta * std::sqrt(1 - r * r)) / BesselI0(kBeta);
      row[j] = sinc * window;
      sum += row[j];
    }
    // Unity gain at DC, in 1/32768ths (every tap is below 1).
    for (int j = 0; j < kTaps; ++j)
      table_[static_cast<size_t>(p) * kTaps + j] =
          static_cast<int16_t>(std::clamp<long>(std::lrint(row[j] / sum * 32768), -32767, 32767));
  }
  // Half a window of silence before the first sample, so the output starts with
  // it.
  buf_.assign(kTaps / 2, 0);
}

size_t Resampler::InputFor(size_t frames) const {
  if (frames == 0) return 0;
  int64_t lastStart = static_cast<int64_t>(pos_) + (frac_ + static_cast<int64_t>(frames - 1) * in_) / out_;
  int64_t need = lastStart + kTaps - static_cast<int64_t>(buf_.size());
  return static_cast<size_t>(std::max<int64_t>(need, 0));
}

void Resampler::Run(const int16_t* in, size_t count, int16_t* out, size_t frames) {
  // Drop what no window reaches any more, once it is worth the move.
  if (pos_ > 4096) {
    buf_.erase(buf_.begin(), buf_.begin() + static_cast<ptrdiff_t>(pos_));
    loudEnd_ = loudEnd_ > pos_ ? loudEnd_ - pos_ : 0;
    pos_ = 0;
  }
  size_t at = buf_.size();
  buf_.resize(at + count);
  for (size_t i = 0; i < count; ++i) {
    buf_[at + i] = in[i];
    if (in[i] != 0) loudEnd_ = at + i + 1;
  }
  for (size_t k = 0; k < frames; ++k) {
    if (pos_ + kTaps > buf_.size()) {  // more asked for than InputFor said to give: silence
      std::fill(out + k, out + frames, int16_t{0});
      break;
    }
    if (pos_ >= loudEnd_) {
      out[k] = 0;  // every tap on silence: exactly what the sum would give
    } else {
      // The window against the two table rows either side of its phase (sums of
      // 16-bit products: the processor's multiply-add), blended by where the
      // phase lies between them.
      uint64_t phase = static_cast<uint64_t>(frac_) * perOut_;  // frac_ / out_, 40 bits
      uint64_t p = phase >> 32, blend = (phase >> 16) & 0xFFFF;
      const int16_t* a = &table_[p * kTaps];
      const int16_t* b = a + kTaps;
      const int16_t* x = &buf_[pos_];
      int32_t sa = 0, sb = 0;
      for (int j = 0; j < kTaps; ++j) sa += int32_t{x[j]} * a[j];
      for (int j = 0; j < kTaps; ++j) sb += int32_t{x[j]} * b[j];
      int64_t v = (int64_t{sa} * (65536 - static_cast<int64_t>(blend)) + int64_t{sb} * static_cast<int64_t>(blend) +
                   (int64_t{1} << 30)) >>
                  31;
      out[k] = static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767));
    }
    for (frac_ += in_; frac_ >= out_; frac_ -= out_) ++pos_;  // the exact step, no division
  }
}

}  // namespace zv
