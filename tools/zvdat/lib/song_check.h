// Listening by numbers: band energies and spectrograms of rendered music, and the check that a
// song's loop point sounds like its start (no note of the last pattern held over the wrap).
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/pcx.h"

namespace zvdat {

// The analysis bands: a third of an octave each, from 50 Hz to about 16 kHz.
struct Band {
  double low = 0, high = 0;  // Hz
};
const std::vector<Band>& AnalysisBands();

// The mean power of `samples` in each analysis band, in dB against a full-scale sine.
std::vector<double> BandLevels(std::span<const int16_t> samples, int rate);

// How far the two band spectra stand apart: the largest difference over the bands, where a
// band below `floorBelowLoudest` dB under the louder spectrum's loudest band counts as that
// floor (so that noise far under the music does not decide).
struct SpectrumDifference {
  double worst = 0;  // dB
  int band = -1;     // where it is, -1 for identical spectra
};
SpectrumDifference CompareSpectra(const std::vector<double>& a, const std::vector<double>& b,
                                  double floorBelowLoudest = 50);

// The loop check of a module: the `window` seconds right after the wrap, `passSeconds` after
// the first row, compared with the same span from where the song goes on (`returnsTo` seconds
// after the first row: 0 unless a jump leads back into the song).
// A loop also must not stop: the wrap, heard from `kLoopSilenceSpan` seconds before it to as
// long after, holds no silence (10 ms frames `kSilenceBelowDb` under the pass's mean level)
// longer than `kLoopSilenceSeconds`, and no band comes back louder by more than `kLoopLouderDb`.
inline constexpr double kLoopWindowSeconds = 5;
inline constexpr double kLoopToleranceDb = 4;
inline constexpr double kLoopLouderDb = 3;
inline constexpr double kLoopSilenceSpan = 1.5;
inline constexpr double kLoopSilenceSeconds = 0.3;
inline constexpr double kSilenceBelowDb = 40;
struct LoopCheck {
  std::vector<double> start, afterLoop;  // band levels, dB
  SpectrumDifference difference;
  double louder = 0;             // dB: the most a band of the span after the loop exceeds the start
  double silence = 0;            // seconds: the longest silence around the wrap
  double wrapSeconds = 0;        // where the wrap is heard in `samples`
  std::vector<int16_t> samples;  // the render: one pass and the window after it
  bool ok() const {
    return difference.worst <= kLoopToleranceDb && louder <= kLoopLouderDb && silence <= kLoopSilenceSeconds;
  }
};
LoopCheck CheckLoop(const std::vector<uint8_t>& module, double passSeconds, double returnsTo = 0,
                    double window = kLoopWindowSeconds);

// A spectrogram of `samples`: time to the right (`pixelsPerSecond`), frequency upwards on a
// logarithmic scale from 40 Hz to 16 kHz, level as colour over 70 dB; a white line marks each
// time in `marks` (seconds), a grey one every 10 seconds.
PcxImage Spectrogram(std::span<const int16_t> samples, int rate, const std::vector<double>& marks = {},
                     int pixelsPerSecond = 20, int height = 200);

// A render described by numbers: how loud, how bright, how busy and how fast it is.
struct SongStats {
  double rmsDb = 0;            // against full scale
  double centroidHz = 0;       // the spectrum's centre of mass, a measure of brightness
  double onsetsPerSecond = 0;  // new notes and hits heard, from peaks of the spectral flux
  double beatsPerMinute = 0;   // the strongest period of the flux between 80 and 200 a minute
};
SongStats AnalyseSong(std::span<const int16_t> samples, int rate);

// The short-term level: the RMS (dB against full scale) of `window` seconds of samples every
// `hop` seconds, the first centred on `hop` / 2.
std::vector<double> LoudnessCurve(std::span<const int16_t> samples, int rate, double hop = 0.5, double window = 2);

// How alike two loudness curves are in shape: each is stretched over the same `points` steps
// (songs of different lengths compare beginning with beginning, middle with middle) and the
// Pearson correlation of the two taken; 0 when either is flat.
double ShapeCorrelation(const std::vector<double>& a, const std::vector<double>& b, int points = 100);

// The mean level of `samples` (dB against full scale) and the longest run, in seconds, of 10 ms
// frames in [from, to) seconds that lie more than `belowDb` under the level `referenceDb`.
double RmsDb(std::span<const int16_t> samples);
double LongestSilence(std::span<const int16_t> samples, int rate, double from, double to, double referenceDb,
                      double belowDb = kSilenceBelowDb);

// The loudest sample (dB against full scale) and how many sit on the rails, where the mix clips.
struct PeakLevel {
  double db = -150;
  size_t clipped = 0;
};
PeakLevel Peak(std::span<const int16_t> samples);

// A picture of a render's loudness: the curve of `LoudnessCurve` (0.1 s steps, 1 s windows) over
// 0 to -48 dB, a grey line every 6 dB and 10 s, white lines at `marks` (seconds); then, under
// it, a spectrogram of the `around` seconds either side of each mark, at 100 pixels a second.
PcxImage LoudnessPicture(std::span<const int16_t> samples, int rate, const std::vector<double>& marks,
                         double around = 1.5);

// "1.6-2.0 kHz" for reports.
std::string BandName(int band);

}  // namespace zvdat
