/*
 * Turns 16-bit samples into levels, spectra, statistics and pictures. Frames slides a windowed FFT
 * along the samples and hands each power spectrum to a callback; the band levels, the song
 * statistics and the spectrogram are built on it, while the loudness curve and the silence search
 * are built on RmsDb. CheckLoop renders a module past its wrap and applies both kinds of measure
 * to the result. Powers are held at 1e-15 or more before a logarithm, so silence reads as -150 dB
 * instead of minus infinity. The band table, built on first use, is the one thing kept between
 * calls.
 */
#include "zvdat/lib/song_check.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>

#include "pc/opl2/opl2.h"
#include "zvdat/lib/amd_render.h"

namespace zvdat {

namespace {

using Complex = std::complex<double>;

// In-place radix-2 FFT; `a.size()` is a power of two.
void Fft(std::vector<Complex>& a) {
  // Puts the input in bit-reversed order. j counts upwards with its bits mirrored, the carry
  // running from the top bit down: for n = 8 it goes 4, 2, 6, 1, 5, 3, 7. Swapping when i < j
  // moves each pair once; without that test a second swap would undo the first.
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // Each pass joins neighbouring transforms of len / 2 points into transforms of len points.
  // Nothing is divided by n, and the scaling in Frames counts on that.
  for (size_t len = 2; len <= n; len <<= 1) {
    const Complex step = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      Complex w = 1;
      for (size_t k = 0; k < len / 2; ++k, w *= step) {
        Complex u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

// Power spectra of Hann-windowed frames of `size` samples, `hop` apart; each bin's power is
// scaled so that a full-scale sine sums to 1 over its bins.
template <typename PerFrame>
void Frames(std::span<const int16_t> samples, size_t size, size_t hop, PerFrame&& perFrame) {
  // Dividing by size and not size - 1 makes the window periodic, so the mean of its square is 3/8,
  // which the 3/16 below contains.
  std::vector<double> window(size);
  for (size_t i = 0; i < size; ++i) window[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(size));
  // Parseval: a sine of amplitude A gives sum |X|^2 = N * sum (x w)^2 = N^2 A^2 3/16 (both halves).
  const double fullScale = double(size) * double(size) * 3.0 / 16.0 * 32767.0 * 32767.0 / 2.0;
  std::vector<Complex> buf(size);
  std::vector<double> power(size / 2);
  // A tail shorter than a frame is dropped, and input shorter than one frame never reaches the
  // callback, so callers must cope with no frames at all.
  for (size_t from = 0; from + size <= samples.size(); from += hop) {
    for (size_t i = 0; i < size; ++i) buf[i] = window[i] * samples[from + i];
    Fft(buf);
    // The upper half of a real signal's spectrum mirrors the lower, so it is left out; the last /
    // 2 in fullScale accounts for that.
    for (size_t k = 0; k < size / 2; ++k) power[k] = std::norm(buf[k]) / fullScale;
    // The same vector is refilled for the next frame, so a callback must copy whatever it wants to
    // keep.
    perFrame(from, power);
  }
}

// Long enough to resolve the lowest band: at 44100 Hz the bins would lie 10.8 Hz apart, and the
// band from 50 to 63 Hz would hold just one, at 53.8 Hz.
constexpr size_t kBandFft = 4096;

}  // namespace

const std::vector<Band>& AnalysisBands() {
  static const std::vector<Band> bands = [] {
    std::vector<Band> b;
    // Three steps double the frequency, which gives 25 bands, the last from 12800 to about 16127
    // Hz. A band's high edge and the next one's low edge come from the same product, so they meet
    // without gap or overlap.
    for (double f = 50; f < 16000; f *= std::cbrt(2.0)) b.push_back({f, f * std::cbrt(2.0)});
    return b;
  }();
  return bands;
}

std::string BandName(int band) {
  // at() throws std::out_of_range for a bad index, including the -1 that CompareSpectra returns
  // for identical spectra, so test for that first.
  const Band& b = AnalysisBands().at(static_cast<size_t>(band));
  char text[48];
  if (b.low >= 1000) std::snprintf(text, sizeof text, "%.1f-%.1f kHz", b.low / 1000, b.high / 1000);
  else std::snprintf(text, sizeof text, "%.0f-%.0f Hz", b.low, b.high);
  return text;
}

// Adds up the power of the bins whose frequency falls in each band and divides by the number of
// frames. Bands above half the sample rate receive no bins and stay at -150 dB.
std::vector<double> BandLevels(std::span<const int16_t> samples, int rate) {
  const auto& bands = AnalysisBands();
  std::vector<double> sum(bands.size(), 0);
  int frames = 0;
  Frames(samples, kBandFft, kBandFft / 2, [&](size_t, const std::vector<double>& power) {
    ++frames;
    // Bin 0 is the constant offset of the signal, not sound, so it is skipped.
    for (size_t k = 1; k < power.size(); ++k) {
      double f = double(k) * rate / double(kBandFft);
      for (size_t b = 0; b < bands.size(); ++b)
        if (f >= bands[b].low && f < bands[b].high) sum[b] += power[k];
    }
  });
  std::vector<double> levels(bands.size());
  // Counting at least one frame avoids dividing by zero when the samples are shorter than one FFT.
  for (size_t b = 0; b < bands.size(); ++b) levels[b] = 10 * std::log10(std::max(sum[b] / std::max(frames, 1), 1e-15));
  return levels;
}

SpectrumDifference CompareSpectra(const std::vector<double>& a, const std::vector<double>& b,
                                  double floorBelowLoudest) {
  double loudest = -1e9;
  for (double v : a) loudest = std::max(loudest, v);
  for (double v : b) loudest = std::max(loudest, v);
  // With the loudest band at -10 dB the floor is -60: bands at -80 and -58 then differ by 2 dB,
  // not 22.
  const double floor = loudest - floorBelowLoudest;
  SpectrumDifference d;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    double diff = std::abs(std::max(a[i], floor) - std::max(b[i], floor));
    // The strict comparison keeps the first band among equals and leaves band at -1 when nothing
    // differs.
    if (diff > d.worst) d = {diff, static_cast<int>(i)};
  }
  return d;
}

LoopCheck CheckLoop(const std::vector<uint8_t>& module, double passSeconds, double returnsTo, double window) {
  LoopCheck check;
  // The first row sounds on the sixth tick; the wrap lands the same distance after the pass.
  const double firstRow = 6.0 / 50;
  RenderAmd(module, passSeconds + firstRow + window,
            [&](std::span<const int16_t> s) { check.samples.insert(check.samples.end(), s.begin(), s.end()); });
  const int rate = zv::opl2::kSampleRate;
  // Both ends are clamped to what was rendered, so a render that stops early gives a short or
  // empty span instead of reading past the end.
  auto span = [&](double from) {
    size_t begin = std::min(check.samples.size(), static_cast<size_t>(from * rate));
    size_t n = std::min(check.samples.size() - begin, static_cast<size_t>(window * rate));
    return std::span<const int16_t>(check.samples.data() + begin, n);
  };
  check.start = BandLevels(span(returnsTo + firstRow), rate);
  check.afterLoop = BandLevels(span(passSeconds + firstRow), rate);
  check.difference = CompareSpectra(check.start, check.afterLoop);
  double loudest = -1e9;
  for (double v : check.start) loudest = std::max(loudest, v);
  for (double v : check.afterLoop) loudest = std::max(loudest, v);
  const double floor = loudest - 50;
  // Unlike the difference above, this keeps its sign, so a band that gets quieter does not raise
  // it. It starts far below any level so that a negative result can stand. The 50 dB floor equals
  // the default of CompareSpectra; change the two together.
  check.louder = -1e9;
  for (size_t b = 0; b < check.start.size(); ++b)
    check.louder = std::max(check.louder, std::max(check.afterLoop[b], floor) - std::max(check.start[b], floor));
  check.wrapSeconds = passSeconds + firstRow;
  const size_t passEnd = std::min(check.samples.size(), static_cast<size_t>(check.wrapSeconds * rate));
  // The reference is the mean level up to the wrap, without the window after it, so a song that
  // falls silent on looping cannot lower its own yardstick.
  check.silence = LongestSilence(check.samples, rate, check.wrapSeconds - kLoopSilenceSpan,
                                 check.wrapSeconds + kLoopSilenceSpan, RmsDb({check.samples.data(), passEnd}));
  return check;
}

// 0 dB here is a constant level of 32767, so a full-scale sine reads about -3 dB, whereas in the
// spectra from Frames it reads 0 dB. Empty input gives -150 dB.
double RmsDb(std::span<const int16_t> samples) {
  double sum = 0;
  for (int16_t v : samples) sum += double(v) * v;
  return 10 * std::log10(std::max(sum / std::max<size_t>(samples.size(), 1) / (32767.0 * 32767.0), 1e-15));
}

double LongestSilence(std::span<const int16_t> samples, int rate, double from, double to, double referenceDb,
                      double belowDb) {
  // The rate must be at least 100: a frame of 0 samples would never move the loop forward.
  const size_t frame = static_cast<size_t>(rate / 100);
  const size_t begin = static_cast<size_t>(std::max(0.0, from) * rate);
  const size_t end = std::min(samples.size(), static_cast<size_t>(std::max(0.0, to) * rate));
  size_t run = 0, longest = 0;
  for (size_t at = begin; at + frame <= end; at += frame) {
    // One frame at or above the threshold ends the run. With a reference of -15 dB and 40 dB below
    // it, frames under -55 dB count as silent.
    run = RmsDb(samples.subspan(at, frame)) < referenceDb - belowDb ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return double(longest * frame) / rate;
}

PeakLevel Peak(std::span<const int16_t> samples) {
  PeakLevel peak;
  int most = 0;
  for (int16_t v : samples) {
    most = std::max(most, std::abs(int(v)));
    // Both -32767 and -32768 count as clipped, as does 32767.
    peak.clipped += v >= 32767 || v <= -32767;
  }
  // Silence has no logarithm, so it keeps the default of -150 dB.
  if (most > 0) peak.db = 20 * std::log10(most / 32767.0);
  return peak;
}

std::vector<double> LoudnessCurve(std::span<const int16_t> samples, int rate, double hop, double window) {
  std::vector<double> curve;
  const double seconds = double(samples.size()) / rate;
  // With a hop of 0.5 and a window of 2 the centres are 0.25, 0.75 and so on. Windows are cut at
  // the ends of the samples: the first covers 0 to 1.25 s and is averaged over that shorter span.
  for (double centre = hop / 2; centre < seconds; centre += hop) {
    size_t from = static_cast<size_t>(std::max(0.0, centre - window / 2) * rate);
    size_t to = std::min(samples.size(), static_cast<size_t>((centre + window / 2) * rate));
    curve.push_back(std::max(RmsDb(samples.subspan(from, to - from)), -90.0));
  }
  return curve;
}

// Subtracting the means and dividing by the spreads makes the result independent of overall volume
// and of how strong the swings are; just the course of the curve counts.
double ShapeCorrelation(const std::vector<double>& a, const std::vector<double>& b, int points) {
  if (a.empty() || b.empty() || points < 2) return 0;
  auto stretch = [points](const std::vector<double>& c) {
    std::vector<double> out(static_cast<size_t>(points));
    for (int i = 0; i < points; ++i) {
      // Maps the first point to the first value and the last to the last, which is why fewer than
      // two points are refused above. Stretching 5 values over 9 points, point 3 falls at 1.5,
      // halfway between values 1 and 2.
      double x = double(i) * double(c.size() - 1) / (points - 1);
      size_t k = std::min(static_cast<size_t>(x), c.size() - 1);
      double t = x - double(k);
      out[static_cast<size_t>(i)] = k + 1 < c.size() ? c[k] * (1 - t) + c[k + 1] * t : c[k];
    }
    return out;
  };
  std::vector<double> x = stretch(a), y = stretch(b);
  double mx = 0, my = 0;
  for (int i = 0; i < points; ++i) mx += x[size_t(i)], my += y[size_t(i)];
  mx /= points;
  my /= points;
  double sxy = 0, sxx = 0, syy = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
  }
  // Rounding leaves a flat curve a trace of spread; a hundredth of a dB is no shape.
  const double flat = 1e-4 * points;
  return sxx > flat && syy > flat ? sxy / std::sqrt(sxx * syy) : 0;
}

// One pass over the spectra gathers the centroid and the flux, a number per frame for how much the
// spectrum rose. Onsets and tempo are then read from the flux alone.
SongStats AnalyseSong(std::span<const int16_t> samples, int rate) {
  constexpr size_t kFft = 1024, kHop = 512;
  SongStats stats;
  stats.rmsDb = RmsDb(samples);
  std::vector<double> flux, previous;
  double weighted = 0, total = 0;
  Frames(samples, kFft, kHop, [&](size_t, const std::vector<double>& power) {
    std::vector<double> magnitude(power.size());
    double f = 0;
    for (size_t k = 1; k < power.size(); ++k) {
      magnitude[k] = std::log1p(1e6 * power[k]);  // compressed, so quiet notes count too
      // Rises count and falls do not, so a note dying away is no onset. The first frame has
      // nothing before it and gets a flux of 0.
      if (!previous.empty()) f += std::max(0.0, magnitude[k] - previous[k]);
      weighted += power[k] * double(k) * rate / kFft;
      total += power[k];
    }
    flux.push_back(f);
    previous = std::move(magnitude);
  });
  stats.centroidHz = total > 0 ? weighted / total : 0;
  // Onsets: flux peaks above the local mean by half again and above a tenth of the loudest.
  const double framesPerSecond = double(rate) / kHop;
  double most = 0;
  for (double f : flux) most = std::max(most, f);
  int onsets = 0;
  // A quarter of a second to either side: at 44100 Hz there are 86.1 frames a second, so 21 frames
  // each way.
  const size_t half = static_cast<size_t>(framesPerSecond / 4);
  for (size_t i = 1; i + 1 < flux.size(); ++i) {
    // The unequal comparisons count a plateau once, at its last frame, and reject a run of zeros.
    if (flux[i] < flux[i - 1] || flux[i] <= flux[i + 1] || flux[i] < 0.1 * most) continue;
    double mean = 0;
    size_t from = i > half ? i - half : 0, to = std::min(flux.size(), i + half + 1);
    for (size_t j = from; j < to; ++j) mean += flux[j];
    mean /= double(to - from);
    onsets += flux[i] > 1.5 * mean;
  }
  stats.onsetsPerSecond = samples.empty() ? 0 : onsets / (double(samples.size()) / rate);
  // The beat: the lag of the flux's strongest autocorrelation, 0.3 to 0.75 s (80 to 200 a minute).
  double mean = 0;
  // The mean is taken off first; otherwise the flux's constant part would make every lag look
  // strong.
  for (double f : flux) mean += f;
  mean /= std::max<size_t>(flux.size(), 1);
  double best = 0;
  // At 86.1 frames a second the lags run from 25 to 64, and a lag of 43 gives 60 * 86.1 / 43,
  // about 120 beats a minute.
  for (size_t lag = static_cast<size_t>(0.3 * framesPerSecond); lag <= static_cast<size_t>(0.75 * framesPerSecond);
       ++lag) {
    double c = 0;
    for (size_t i = 0; i + lag < flux.size(); ++i) c += (flux[i] - mean) * (flux[i + lag] - mean);
    // Dividing by the number of pairs keeps long lags, which have fewer, from losing to short
    // ones.
    c /= double(flux.size() > lag ? flux.size() - lag : 1);
    // If no lag correlates above zero the tempo stays 0; among equals the shorter lag wins.
    if (c > best) {
      best = c;
      stats.beatsPerMinute = 60 * framesPerSecond / double(lag);
    }
  }
  return stats;
}

PcxImage Spectrogram(std::span<const int16_t> samples, int rate, const std::vector<double>& marks, int pixelsPerSecond,
                     int height) {
  constexpr size_t kFft = 2048;
  constexpr double kLow = 40, kHigh = 16000, kRange = 70;
  // Levels use palette entries 0 to 253, leaving these two for lines. LoudnessPicture uses the
  // same numbers with this palette, so they must agree.
  constexpr uint8_t kMark = 254, kGrid = 255;
  PcxImage image;
  // One frame per pixel column, so pixelsPerSecond must lie between 1 and the rate, or this or the
  // next line divides by zero.
  const size_t hop = static_cast<size_t>(rate / pixelsPerSecond);
  // This is the number of frames that Frames will deliver: 10 s at 44100 Hz with a hop of 2205
  // gives 200 columns. Input too short for one frame gives a single black column.
  image.width = static_cast<int>(samples.size() >= kFft ? (samples.size() - kFft) / hop + 1 : 1);
  image.height = height;
  image.pixels.assign(static_cast<size_t>(image.width) * height, 0);
  // Black through blue, red and yellow to white as the level rises.
  for (int i = 0; i < 254; ++i) {
    double t = i / 253.0;
    auto ramp = [&](double from, double to) {
      return static_cast<uint8_t>(255 * std::clamp((t - from) / (to - from), 0.0, 1.0));
    };
    image.palette[3 * i] = ramp(0.3, 0.65);
    image.palette[3 * i + 1] = ramp(0.6, 0.95);
    // Blue rises first, fades out as the colour turns from red to yellow, and returns at the top
    // to make white.
    image.palette[3 * i + 2] = static_cast<uint8_t>(std::max<int>(ramp(0.0, 0.3) - ramp(0.4, 0.6), ramp(0.9, 1.0)));
  }
  image.palette[3 * kMark] = image.palette[3 * kMark + 1] = image.palette[3 * kMark + 2] = 255;
  image.palette[3 * kGrid] = image.palette[3 * kGrid + 1] = image.palette[3 * kGrid + 2] = 110;

  // Each row's frequency span, low rows at the bottom.
  std::vector<std::pair<size_t, size_t>> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    double f0 = kLow * std::pow(kHigh / kLow, double(y) / height),
           f1 = kLow * std::pow(kHigh / kLow, double(y + 1) / height);
    size_t k0 = static_cast<size_t>(f0 * kFft / rate), k1 = static_cast<size_t>(f1 * kFft / rate);
    // Low rows are narrower than a bin, so each takes at least one and neighbours may share it;
    // otherwise they would stay black.
    rows[static_cast<size_t>(height - 1 - y)] = {k0, std::max(k1, k0 + 1)};
  }
  int x = 0;
  Frames(samples, kFft, hop, [&](size_t, const std::vector<double>& power) {
    if (x >= image.width) return;
    for (int y = 0; y < height; ++y) {
      double p = 0;
      auto [k0, k1] = rows[static_cast<size_t>(y)];
      // The strongest bin decides, not the sum, so high rows do not look brighter merely for
      // spanning more bins.
      for (size_t k = k0; k < k1 && k < power.size(); ++k) p = std::max(p, power[k]);
      double db = 10 * std::log10(std::max(p, 1e-15));  // 0 dB: a full-scale sine
      // -70 dB and below become entry 0, -35 dB entry 126 and 0 dB entry 253.
      double t = std::clamp((db + kRange) / kRange, 0.0, 1.0);
      image.pixels[static_cast<size_t>(y) * image.width + x] = static_cast<uint8_t>(t * 253);
    }
    ++x;
  });
  auto column = [&](double seconds, uint8_t colour) {
    int cx = static_cast<int>(seconds * pixelsPerSecond);
    if (cx < 0 || cx >= image.width) return;
    for (int y = 0; y < height; y += colour == kGrid ? 4 : 1)
      image.pixels[static_cast<size_t>(y) * image.width + cx] = colour;
  };
  // Lines go on after the spectra, which would overwrite them, and the marks after the grid, so
  // that a mark on a ten-second line stays white.
  for (int s = 10; s * pixelsPerSecond < image.width; s += 10) column(s, kGrid);
  for (double m : marks) column(m, kMark);
  return image;
}

// Ten curve points a second make one pixel column each, so a time in seconds times kPerSecond is
// an x position in the upper part.
PcxImage LoudnessPicture(std::span<const int16_t> samples, int rate, const std::vector<double>& marks, double around) {
  constexpr int kPerSecond = 10, kCurveHeight = 120, kRange = 48, kZoom = 100, kGap = 4;
  constexpr uint8_t kCurve = 200, kMark = 254, kGrid = 255;
  const std::vector<double> curve = LoudnessCurve(samples, rate, 1.0 / kPerSecond, 1);
  std::vector<PcxImage> zooms;
  for (double m : marks) {
    size_t from = static_cast<size_t>(std::max(0.0, m - around) * rate);
    size_t to = std::min(samples.size(), static_cast<size_t>((m + around) * rate));
    // The mark is given relative to the excerpt: for a mark at 30 s and 1.5 s around it the
    // excerpt starts at 28.5, and the line falls at 1.5 s, column 150. A mark wholly outside the
    // samples gets no excerpt.
    if (from < to)
      zooms.push_back(Spectrogram(samples.subspan(from, to - from), rate, {m - double(from) / rate}, kZoom));
  }
  int zoomWidth = 0, zoomHeight = 0;
  for (const PcxImage& z : zooms) zoomWidth += z.width + kGap, zoomHeight = std::max(zoomHeight, z.height);
  // The excerpts' pixels are copied as palette indices, so the picture needs the very palette they
  // were drawn with; its size and pixels are replaced next.
  PcxImage image = Spectrogram({}, rate);  // for its palette
  image.width = std::max(static_cast<int>(curve.size()), zoomWidth);
  image.height = kCurveHeight + (zooms.empty() ? 0 : kGap + zoomHeight);
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
  auto put = [&](int x, int y, uint8_t c) {
    if (x >= 0 && x < image.width && y >= 0 && y < image.height) image.pixels[size_t(y) * image.width + x] = c;
  };
  auto yOf = [&](double db) {
    // 0 dB is row 0, -24 dB row 60 and -48 dB or less the bottom row, 119.
    return static_cast<int>(std::lround(std::clamp(-db, 0.0, double(kRange)) * (kCurveHeight - 1) / kRange));
  };
  for (int db = 6; db < kRange; db += 6)
    for (int x = 0; x < static_cast<int>(curve.size()); x += 3) put(x, yOf(-db), kGrid);
  for (int s = 10; s * kPerSecond < static_cast<int>(curve.size()); s += 10)
    for (int y = 0; y < kCurveHeight; y += 3) put(s * kPerSecond, y, kGrid);
  for (double m : marks)
    for (int y = 0; y < kCurveHeight; ++y) put(static_cast<int>(m * kPerSecond), y, kMark);
  for (size_t x = 0; x < curve.size(); ++x) {
    int y = yOf(curve[x]), previous = x ? yOf(curve[x - 1]) : y;
    // Filling the rows between the previous level and this one keeps the curve unbroken where it
    // jumps. It is drawn last, so it covers grid and marks.
    for (int v = std::min(y, previous); v <= std::max(y, previous); ++v) put(static_cast<int>(x), v, kCurve);
  }
  int left = 0;
  for (const PcxImage& z : zooms) {
    for (int y = 0; y < z.height; ++y)
      for (int x = 0; x < z.width; ++x) put(left + x, kCurveHeight + kGap + y, z.pixels[size_t(y) * z.width + x]);
    left += z.width + kGap;
  }
  return image;
}

}  // namespace zvdat
