// Songs heard by numbers: the band analysis, the loop check that catches a note held over the
// wrap, and the issue's ten songs, each of which must loop as cleanly as it starts (their
// spectrograms go to <build>/screens for looking at).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <set>

#include "formats/file_io.h"
#include "music/amd_module.h"
#include "pc/opl2/opl2.h"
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
// empty: without the coda it drones on through the restart.
TEST(SongCheck, APadHeldOverTheWrapFailsAndTheCodaCuresIt) {
  const std::string song =
      "include instruments.txt\n"
      "track b inst bass step 8\n  C-2 C-2 G-1 C-2\n  repeat\n"
      "track p1 inst pad\n  @32 E-5\ntrack p2 inst pad\n  @32 G-5\n"
      "pattern a b\npattern z b p1 p2\n";
  struct Case {
    std::string order;
    bool clean;
  };
  for (const Case& c : {Case{"order a a z", false}, Case{"order a a z coda", true}}) {
    zvdat::CompiledSong compiled = CompileWithBank(song + c.order + "\n");
    zvdat::LoopCheck loop = zvdat::CheckLoop(zvdat::BuildAmd(compiled.song), compiled.seconds);
    EXPECT_EQ(loop.ok(), c.clean) << c.order << ": " << loop.difference.worst << " dB";
    if (!c.clean) {
      EXPECT_GT(loop.difference.worst, 15) << c.order;
    }
  }
}

// The effect commands a song's music uses: every pattern but the last, the coda that every song
// shares. A plain note (command 0, parameter 0) counts for none.
std::set<int> MusicCommands(const zvdat::AmdSong& song) {
  std::set<uint16_t> tracks;
  for (size_t p = 0; p + 1 < song.order.size(); ++p)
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
  EXPECT_TRUE(loop.ok()) << member << ": " << loop.difference.worst << " dB in " << zvdat::BandName(loop.difference.band);
  // Each song is music of its own: three effect commands at least, a sane level, notes.
  std::set<int> commands = MusicCommands(song.song);
  EXPECT_GE(commands.size(), 3u) << member;
  zvdat::SongStats stats = zvdat::AnalyseSong(loop.samples, zv::opl2::kSampleRate);
  EXPECT_GT(stats.rmsDb, -30) << member;
  EXPECT_GT(stats.onsetsPerSecond, 0.5) << member;
  std::string used;
  for (int c : commands) used += std::to_string(c);
  std::printf("%-12s %5.1f s, loop within %.1f dB; %5.1f dB, centre %4.0f Hz, %4.1f onsets/s, beat %3.0f/min, commands %s\n",
              std::string(member).c_str(), pass.seconds, loop.difference.worst, stats.rmsDb, stats.centroidHz,
              stats.onsetsPerSecond, stats.beatsPerMinute, used.c_str());
  zvdat::WriteFileAtomic(screens / (stem + ".spectrogram.png"),
                         zvdat::EncodePng(zvdat::Spectrogram(loop.samples, zv::opl2::kSampleRate, {pass.seconds + 0.12})));
}

INSTANTIATE_TEST_SUITE_P(TheTen, IssueSong, ::testing::ValuesIn(zv::kSongMembers),
                         [](const ::testing::TestParamInfo<std::string_view>& song) {
                           return std::string(song.param.substr(0, song.param.find('.')));
                         });

}  // namespace
