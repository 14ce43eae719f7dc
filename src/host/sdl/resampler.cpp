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

// How much of `in` is left after its trailing zeros, looked at a block at a time.
size_t LoudLength(const int16_t* in, size_t count) {
  constexpr size_t kBlock = 16;
  size_t end = count;
  while (end % kBlock != 0 && in[end - 1] == 0) --end;
  if (end % kBlock != 0) return end;
  while (end > 0) {
    int any = 0;
    for (size_t i = end - kBlock; i < end; ++i) any |= in[i];
    if (any != 0) break;
    end -= kBlock;
  }
  while (end > 0 && in[end - 1] == 0) --end;
  return end;
}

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
  const size_t at = buf_.size();
  buf_.insert(buf_.end(), in, in + count);
  if (size_t loud = LoudLength(in, count); loud > 0) loudEnd_ = at + loud;

  // Locals, so that the stores to `out` need not be taken to change them.
  const int16_t* const buf = buf_.data();
  const int16_t* const table = table_.data();
  const size_t size = buf_.size();
  const int64_t step = in_, wrap = out_;
  const uint64_t perOut = perOut_;
  size_t pos = pos_;
  int64_t frac = frac_;
  size_t k = 0;
  // While a window reaches loud input: the window against the two table rows either side of its
  // phase (sums of 16-bit products: the processor's multiply-add), blended by where the phase
  // lies between them.
  for (; k < frames && pos < loudEnd_ && pos + kTaps <= size; ++k) {
    uint64_t phase = static_cast<uint64_t>(frac) * perOut;  // frac / out_, 40 bits
    uint64_t p = phase >> 32;
    auto blend = static_cast<int64_t>((phase >> 16) & 0xFFFF);
    const int16_t* a = table + p * kTaps;
    const int16_t* b = a + kTaps;
    const int16_t* x = buf + pos;
    int32_t sa = 0, sb = 0;
    for (int j = 0; j < kTaps; ++j) {
      sa += int32_t{x[j]} * a[j];
      sb += int32_t{x[j]} * b[j];
    }
    int64_t v = (int64_t{sa} * (65536 - blend) + int64_t{sb} * blend + (int64_t{1} << 30)) >> 31;
    out[k] = static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767));
    for (frac += step; frac >= wrap; frac -= wrap) ++pos;  // the exact step, no division
  }
  // Every window from here on lies on silence: exactly what the sums would give, and the steps
  // taken at once, as far as the input reaches.
  if (k < frames && pos + kTaps <= size) {
    const size_t room = size - kTaps - pos;  // window starts still ahead within the input
    // Outputs whose window starts within that room: the last one's start is
    // pos + (frac + (n - 1) * step) / wrap.
    const auto fit = static_cast<size_t>(((static_cast<int64_t>(room) + 1) * wrap - 1 - frac) / step + 1);
    const size_t n = std::min(frames - k, fit);
    std::fill_n(out + k, n, int16_t{0});
    const int64_t total = frac + static_cast<int64_t>(n) * step;
    pos += static_cast<size_t>(total / wrap);
    frac = total % wrap;
    k += n;
  }
  // More asked for than InputFor said to give: silence.
  std::fill(out + k, out + frames, int16_t{0});
  pos_ = pos;
  frac_ = frac;
}

}  // namespace zv
