// Songs heard by numbers: the band analysis, the loop check that catches a note held over the
// wrap or a song that stops before it starts again, loudness shapes, and the issue's ten songs,
// each of which must turn around into its start as cleanly as it starts, and none of which may
// share its form with another (their spectrograms go to <build>/screens for looking at).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <set>

#include "formats/file_io.h"
#include "music/amd_module.h"
#include "pc/opl2/opl2.h"
#include "zvdat/lib/amd_render.h"
#include "zvdat/lib/amd_song.h"
#include "zvdat/lib/song_check.h"

namespace {

namespace fs = std::filesystem;

int BandOf(double hz) {
  const auto& bands = zvdat::AnalysisBands();
  for (size_t b = 0; b < bands.size(); ++b)
    if (hz >= bands[b].low && hz < bands[b].high) return static_cast<int>(b);
  return -1;
}

TEST(SongCheck, ASineLandsInItsBandAtItsLevel) {
  const int rate = zv::opl2::kSampleRate;
  for (double hz : {110.0, 1000.0, 6000.0}) {
    std::vector<int16_t> sine(static_cast<size_t>(rate));
    for (size_t i = 0; i < sine.size(); ++i)
      sine[i] = static_cast<int16_t>(16384 * std::sin(2 * std::numbers::pi * hz * double(i) / rate));
    std::vector<double> levels = zvdat::BandLevels(sine, rate);
    int band = BandOf(hz);
    ASSERT_GE(band, 0);
    // Half of full scale is 6 dB down; the window's skirt spills a little into the neighbours.
    EXPECT_NEAR(levels[static_cast<size_t>(band)], -6.0, 1.0) << hz;
    for (size_t b = 0; b < levels.size(); ++b) {
      if (std::abs(static_cast<int>(b) - band) > 1) {
        EXPECT_LT(levels[b], -50) << hz << " Hz in " << zvdat::BandName(int(b));
      }
    }
  }
}

TEST(SongCheck, SpectraDifferWhereTheMusicIsNotUnderTheFloor) {
  struct Case {
    std::vector<double> a, b;
    double worst;
    int band;
  };
  const Case cases[] = {
      {{-10, -20, -30}, {-10, -20, -30}, 0, -1},
      {{-10, -20, -30}, {-10, -25, -30}, 5, 1},
      // Both under the floor (50 dB below the loudest band): no difference counts.
      {{-10, -80, -95}, {-10, -65, -70}, 0, -1},
      // A line that rises from far under the floor counts from the floor on.
      {{-10, -90, -20}, {-10, -40, -20}, 20, 1},
  };
  for (const Case& c : cases) {
    zvdat::SpectrumDifference d = zvdat::CompareSpectra(c.a, c.b);
    EXPECT_NEAR(d.worst, c.worst, 1e-9);
    EXPECT_EQ(d.band, c.band);
  }
}

std::string IssueSongDir() { return (fs::path(ZV_SOURCE_DIR) / "issue" / "songs").string(); }

zvdat::CompiledSong CompileWithBank(const std::string& text) {
  return zvdat::CompileSong(text, IssueSongDir() + "/fixture.txt", [](const std::string&, const std::string& name) {
    auto bytes = zvdat::ReadFile(fs::path(IssueSongDir()) / name);
    return std::string(bytes.begin(), bytes.end());
  });
}

// A bass line, and in the last pattern a pad chord on channels the first pattern leaves
// empty: left alone it drones on through the restart; a coda that fades everything out and
// silences it stops the song dead before it starts again; bar 1 striking the chord again and
// letting it go turns it around.
TEST(SongCheck, APadHeldOverTheWrapDronesACodaStopsALetGoTurnsAround) {
  const std::string song =
      "include instruments.txt\n"
      "track b inst bass step 8\n  C-2 C-2 G-1 C-2\n  repeat\n"
      "track p1 inst pad\n  @32 E-5\ntrack p2 inst pad\n  @32 G-5\n"
      "track fade\n  fadeout7 fadeout7 fadeout7 C-1/off\n  @8 break0\n"
      "track q1 inst pad\n  E-5 . fadeout4 fadeout4 fadeout4 fadeout4\ntrack q2 like q1 transpose 3\n"
      "pattern a b\npattern a2 b q1 q2\npattern z b p1 p2\npattern coda fade fade fade\n";
  struct Case {
    std::string order;
    bool drones, stops;
  };
  const Case cases[] = {
      {"order a a z", true, false},
      {"order a a z coda", false, true},
      {"order a2 a z", false, false},
  };
  for (const Case& c : cases) {
    zvdat::CompiledSong compiled = CompileWithBank(song + c.order + "\n");
    zvdat::LoopCheck loop = zvdat::CheckLoop(zvdat::BuildAmd(compiled.song), compiled.seconds);
    EXPECT_EQ(loop.ok(), !c.drones && !c.stops)
        << c.order << ": " << loop.difference.worst << " dB, " << loop.silence << " s";
    EXPECT_EQ(loop.louder > 15, c.drones) << c.order << ": " << loop.louder << " dB louder";
    EXPECT_EQ(loop.silence > zvdat::kLoopSilenceSeconds, c.stops) << c.order << ": " << loop.silence << " s";
  }
}

// The effect commands a song's music uses. A plain note (command 0, parameter 0) counts for none.
std::set<int> MusicCommands(const zvdat::AmdSong& song) {
  std::set<uint16_t> tracks;
  for (size_t p = 0; p < song.order.size(); ++p)
    for (uint16_t t : song.patterns[song.order[p]]) tracks.insert(t);
  std::set<int> commands;
  for (const auto& [number, tokens] : song.tracks) {
    if (!tracks.count(number)) continue;
    for (size_t i = 0; i < tokens.size();) {
      if (zv::IsSkipToken(tokens[i])) {
        ++i;
        continue;
      }
      zv::AmdEvent e = zv::DecodeEvent(tokens[i], tokens[i + 1], tokens[i + 2]);
      if (e.command != 0 || e.parameter != 0) commands.insert(e.command);
      i += 3;
    }
  }
  return commands;
}

// One test a song, so that the ten renders run side by side.
class IssueSong : public ::testing::TestWithParam<std::string_view> {};

TEST_P(IssueSong, LoopsCleanlyAndSoundsLikeMusic) {
  const std::string_view member = GetParam();
  const fs::path screens = fs::path(ZV_BUILD_DIR) / "screens";
  fs::create_directories(screens);
  std::string stem(member.substr(0, member.find('.')));
  std::string lower = stem;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  zvdat::CompiledSong song = zvdat::CompileSongFile(IssueSongDir() + "/" + lower + ".txt");
  zvdat::SongPass pass = zvdat::FirstPass(song.song);
  zvdat::LoopCheck loop = zvdat::CheckLoop(zvdat::BuildAmd(song.song), pass.seconds, pass.returnsTo);
  EXPECT_TRUE(loop.ok()) << member << ": " << loop.difference.worst << " dB in "
                         << zvdat::BandName(loop.difference.band) << ", louder by " << loop.louder << " dB, "
                         << loop.silence << " s silent at the loop point";
  // It turns around rather than stopping: music on both sides of the wrap, no fade to nothing.
  EXPECT_LE(loop.silence, zvdat::kLoopSilenceSeconds) << member;
  EXPECT_LE(loop.louder, zvdat::kLoopLouderDb) << member;
  const zvdat::PeakLevel peak = zvdat::Peak(loop.samples);
  EXPECT_EQ(peak.clipped, 0u) << member;
  EXPECT_GE(peak.db, -12) << member;
  EXPECT_LE(peak.db, -4) << member;
  // Each song is music of its own: three effect commands at least, a sane level, notes.
  std::set<int> commands = MusicCommands(song.song);
  EXPECT_GE(commands.size(), 3u) << member;
  zvdat::SongStats stats = zvdat::AnalyseSong(loop.samples, zv::opl2::kSampleRate);
  EXPECT_GT(stats.rmsDb, -30) << member;
  EXPECT_GT(stats.onsetsPerSecond, 0.5) << member;
  std::string used;
  for (int c : commands) used += std::to_string(c);
  std::printf(
      "%-12s %5.1f s, loop within %.1f dB (louder %.1f, silent %.2f s); %5.1f dB, peak %5.1f dB, centre %4.0f Hz, "
      "%4.1f onsets/s, beat %3.0f/min, commands %s\n",
      std::string(member).c_str(), pass.seconds, loop.difference.worst, loop.louder, loop.silence, stats.rmsDb, peak.db,
      stats.centroidHz, stats.onsetsPerSecond, stats.beatsPerMinute, used.c_str());
  zvdat::WriteFileAtomic(
      screens / (stem + ".spectrogram.png"),
      zvdat::EncodePng(zvdat::Spectrogram(loop.samples, zv::opl2::kSampleRate, {pass.seconds + 0.12})));
}

// The loudness over a pass, by which a listener tells a song's form: no two songs share one.
TEST(IssueSongs, EachHasALoudnessShapeOfItsOwn) {
  std::vector<std::vector<double>> curves;
  std::string header = "            ";
  for (std::string_view member : zv::kSongMembers) {
    std::string lower(member.substr(0, member.find('.')));
    header += " " + lower.substr(0, 7);
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    zvdat::CompiledSong song = zvdat::CompileSongFile(IssueSongDir() + "/" + lower + ".txt");
    std::vector<int16_t> samples;
    zvdat::AmdRenderObserver observer;
    observer.stopAtWrap = true;
    zvdat::RenderAmd(
        zvdat::BuildAmd(song.song), song.seconds + 1,
        [&](std::span<const int16_t> s) { samples.insert(samples.end(), s.begin(), s.end()); }, observer);
    curves.push_back(zvdat::LoudnessCurve(samples, zv::opl2::kSampleRate));
    // The form at a glance: the level of each twentieth of the pass.
    std::printf("%-9s", std::string(member.substr(0, member.find('.'))).c_str());
    for (int i = 0; i < 20; ++i) std::printf(" %3.0f", curves.back()[curves.back().size() * size_t(i) / 20]);
    std::printf("\n");
  }
  const size_t n = curves.size();
  std::vector<double> r(n * n);
  for (size_t a = 0; a < n; ++a)
    for (size_t b = 0; b < n; ++b) r[a * n + b] = zvdat::ShapeCorrelation(curves[a], curves[b]);
  std::printf("%s\n", header.c_str());
  for (size_t a = 0; a < n; ++a) {
    std::printf("%-12.*s", int(zv::kSongMembers[a].find('.')), zv::kSongMembers[a].data());
    for (size_t b = 0; b < n; ++b) std::printf(" %7.2f", r[a * n + b]);
    std::printf("\n");
  }
  for (size_t a = 0; a < n; ++a)
    for (size_t b = a + 1; b < n; ++b)
      EXPECT_LT(r[a * n + b], 0.7) << zv::kSongMembers[a] << " and " << zv::kSongMembers[b];
}

// Curves that rise together correlate whatever their levels; a breakdown elsewhere tells them apart.
TEST(SongCheck, ShapeCorrelationComparesFormNotLevelOrLength) {
  struct Case {
    std::vector<double> a, b;
    double low, high;
  };
  const Case cases[] = {
      {{-40, -20, -20, -20}, {-30, -30, -10, -10, -10, -10, -10, -10}, 0.75, 1.0},  // intro, plateau: alike
      {{-20, -20, -40, -20}, {-40, -20, -20, -20}, -0.8, 0.3},                      // the quiet part elsewhere
      {{-20, -30, -20, -30}, {-30, -20, -30, -20}, -1.001, -0.9},
      {{-20, -20, -20}, {-40, -20, -20}, 0, 0},  // a flat curve has no shape
  };
  for (const Case& c : cases) {
    const double r = zvdat::ShapeCorrelation(c.a, c.b);
    EXPECT_GE(r, c.low);
    EXPECT_LE(r, c.high);
  }
}

// The loop-point silence: frames far under the song's level, counted in a row.
TEST(SongCheck, LongestSilenceCountsTheQuietFramesInARowAndPeakTheClippedSamples) {
  const int rate = zv::opl2::kSampleRate;
  std::vector<int16_t> samples(static_cast<size_t>(rate) * 2, 0);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * double(i) / rate));
  // 0.5 s of silence from 0.5 s, and a quiet note (30 dB down) from 1.2 s to 1.5 s.
  for (size_t i = size_t(rate / 2); i < size_t(rate); ++i) samples[i] = 0;
  for (size_t i = size_t(rate * 1.2); i < size_t(rate * 1.5); ++i) samples[i] = static_cast<int16_t>(samples[i] / 32);
  const double level = zvdat::RmsDb(samples);
  struct Case {
    double from, to, silence;
  };
  for (const Case& c : {Case{0, 2, 0.5}, Case{0.8, 2, 0.2}, Case{1.1, 2, 0}}) {
    EXPECT_NEAR(zvdat::LongestSilence(samples, rate, c.from, c.to, level), c.silence, 0.011) << c.from;
  }
  EXPECT_EQ(zvdat::Peak(samples).clipped, 0u);
  EXPECT_NEAR(zvdat::Peak(samples).db, 20 * std::log10(8000 / 32767.0), 0.01);
  // A mix that overflows sits on the rails.
  samples[10] = 32767;
  samples[20] = -32768;
  EXPECT_EQ(zvdat::Peak(samples).clipped, 2u);
  EXPECT_NEAR(zvdat::Peak(samples).db, 0, 0.01);
}

INSTANTIATE_TEST_SUITE_P(TheTen, IssueSong, ::testing::ValuesIn(zv::kSongMembers),
                         [](const ::testing::TestParamInfo<std::string_view>& song) {
                           return std::string(song.param.substr(0, song.param.find('.')));
                         });

}  // namespace
