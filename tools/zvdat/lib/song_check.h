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
inline constexpr double kLoopWindowSeconds = 5;
inline constexpr double kLoopToleranceDb = 4;
struct LoopCheck {
  std::vector<double> start, afterLoop;  // band levels, dB
  SpectrumDifference difference;
  std::vector<int16_t> samples;  // the render: one pass and the window after it
  bool ok() const { return difference.worst <= kLoopToleranceDb; }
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

// "1.6-2.0 kHz" for reports.
std::string BandName(int band);

}  // namespace zvdat
