// A headless run of the reader recorded with --wav, --opl-log and --vgm: the log replayed by
// zvdat opl is the run's WAV, the VGM holds the log's writes, and the song picked in the jukebox
// is the song zvdat renders: the same writes, in the same order, with the same spacing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/vgm.h"
#include "music/amd_module.h"
#include "pc/opl2/write_log.h"
#include "reader/jukebox_screen.h"
#include "test_support.h"
#include "zvdat/lib/amd_render.h"
#include "zvdat/lib/archive_file.h"

namespace {

std::string Quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

uint64_t Distance(uint64_t a, uint64_t b) { return a > b ? a - b : b - a; }

TEST(Recording, AJukeboxSongRecordedInAHeadlessRun) {
  const std::filesystem::path build = ZV_BUILD_DIR;
  const std::filesystem::path archive = build / "issue" / "ZV17.DAT";
  ASSERT_TRUE(std::filesystem::exists(archive)) << archive << " is missing (the build makes it: target issue_dat)";
  auto listing = zvdat::ReadArchive(archive);
  const auto* member = listing.Find(zv::kSongMembers[2]);
  ASSERT_NE(member, nullptr) << "song 3 is not in the built issue";

  zvtest::TempDir dir;
  std::filesystem::create_directories(dir / "dos");
  std::filesystem::copy_file(archive, dir / "dos" / "ZV17.DAT");
  // To the menu, open the jukebox, pick song 3 and listen for 8 seconds.
  zv::JukeboxMark m = zv::JukeboxMarkAt(3);
  std::string at = std::to_string(m.x + 13) + " " + std::to_string(m.y + 13);
  zvtest::WriteBytes(dir / "s.txt", [&] {
    std::string s =
        "wait 100\nkey Space\nwait 300\nmove 520 360\nwait 50\nclick left 520 360\nwait 300\n"
        "move " +
        at + "\nwait 50\nclick left " + at + "\nwait 8000\n";
    return std::vector<uint8_t>(s.begin(), s.end());
  }());
  std::string run = Quoted(build / "src" / "host" / "zv17") + " --headless --seed 1 --dir " + Quoted(dir / "dos") +
                    " --script " + Quoted(dir / "s.txt") + " --wav " + Quoted(dir / "run.wav") + " --opl-log " +
                    Quoted(dir / "run.log") + " --vgm " + Quoted(dir / "run.vgm") + " >/dev/null";
  ASSERT_EQ(std::system(run.c_str()), 0) << run;

  // The log replayed is the recording, sample for sample.
  std::string replay = Quoted(build / "tools" / "zvdat" / "zvdat") + " opl " + Quoted(dir / "run.log") + " " +
                       Quoted(dir / "replay.wav") + " >/dev/null";
  ASSERT_EQ(std::system(replay.c_str()), 0) << replay;
  std::vector<uint8_t> wav = zvtest::ReadBytes(dir / "run.wav");
  EXPECT_GT(wav.size(), 44u + 2 * 8 * 49716);  // the whole run, in virtual time
  EXPECT_EQ(zvtest::ReadBytes(dir / "replay.wav"), wav);

  std::vector<uint8_t> logBytes = zvtest::ReadBytes(dir / "run.log");
  zv::opl2::WriteLog log = zv::opl2::ParseWriteLog(std::string(logBytes.begin(), logBytes.end()));
  EXPECT_EQ(44 + 2 * log.lengthSamples, wav.size());

  // The log alone, with no WAV to make the samples, still gives the run's length.
  std::string logOnly = Quoted(build / "src" / "host" / "zv17") + " --headless --seed 1 --dir " + Quoted(dir / "dos") +
                        " --script " + Quoted(dir / "s.txt") + " --opl-log " + Quoted(dir / "alone.log") +
                        " >/dev/null";
  ASSERT_EQ(std::system(logOnly.c_str()), 0) << logOnly;
  std::vector<uint8_t> aloneBytes = zvtest::ReadBytes(dir / "alone.log");
  zv::opl2::WriteLog alone = zv::opl2::ParseWriteLog(std::string(aloneBytes.begin(), aloneBytes.end()));
  EXPECT_EQ(alone.lengthSamples, log.lengthSamples);
  EXPECT_EQ(alone.writes.size(), log.writes.size());

  // The VGM: the same writes in order, each within a chip sample.
  zv::VgmFile vgm = zv::ReadVgm(zvtest::ReadBytes(dir / "run.vgm"));
  ASSERT_EQ(vgm.log.writes.size(), log.writes.size());
  for (size_t i = 0; i < log.writes.size(); ++i) {
    ASSERT_EQ(vgm.log.writes[i].reg, log.writes[i].reg) << i;
    ASSERT_EQ(vgm.log.writes[i].value, log.writes[i].value) << i;
    ASSERT_LE(Distance(vgm.log.writes[i].sample, log.writes[i].sample), 1u) << i;
  }

  // Song 3 as zvdat renders it, for the 6 seconds the run surely holds.
  std::vector<zv::opl2::LoggedWrite> song;
  zvdat::RenderAmd(listing.MemberBytes(*member), 6, [](std::span<const int16_t>) {},
                   {[&](uint64_t s, uint8_t reg, uint8_t v) {
                      song.push_back({s, reg, v});
                    },
                    {}});
  ASSERT_GT(song.size(), 100u);
  // Its last start in the run (the start-up song may be song 3 too).
  auto matchesAt = [&](size_t j) {
    if (j + song.size() > log.writes.size()) return false;
    for (size_t i = 0; i < song.size(); ++i)
      if (log.writes[j + i].reg != song[i].reg || log.writes[j + i].value != song[i].value) return false;
    return true;
  };
  size_t start = log.writes.size();
  for (size_t j = log.writes.size(); j-- > 0;) {
    if (matchesAt(j)) {
      start = j;
      break;
    }
  }
  ASSERT_LT(start, log.writes.size()) << "song 3's writes are not in the run's log";
  for (size_t i = 0; i < song.size(); ++i) {
    uint64_t inRun = log.writes[start + i].sample - log.writes[start].sample;
    uint64_t inTool = song[i].sample - song[0].sample;
    ASSERT_LE(Distance(inRun, inTool), 1u) << "write " << i;
  }
}

// A recording that cannot be made is refused before the run, with the file named.
TEST(Recording, AnUnwritablePathIsRefusedAtTheStart) {
  const std::filesystem::path build = ZV_BUILD_DIR;
  zvtest::TempDir dir;
  for (const char* option : {"--wav", "--opl-log", "--vgm"}) {
    std::string run = Quoted(build / "src" / "host" / "zv17") + " --headless --dir " + Quoted(dir.path()) + " " +
                      option + " " + Quoted(dir / "no" / "such.out") + " >/dev/null 2>" + Quoted(dir / "err.txt");
    int status = std::system(run.c_str());
    EXPECT_NE(status, 0) << option;
    std::vector<uint8_t> err = zvtest::ReadBytes(dir / "err.txt");
    EXPECT_NE(std::string(err.begin(), err.end()).find("such.out"), std::string::npos) << option;
  }
}

// A run that fails before the program plays anything (no display, no archive, a bad option)
// leaves a recording file that was there as it was, and no temporary file beside it; an option
// that takes a value never takes the next option for it.
TEST(Recording, AFailedRunKeepsTheFileThatWasThere) {
  const std::filesystem::path build = ZV_BUILD_DIR;
  const std::string zv17 = Quoted(build / "src" / "host" / "zv17");
  const std::vector<uint8_t> before(1000, 0x5A);
  const struct {
    const char* what;
    std::string env, options;  // KEPT stands for the recording's path
    int status;
  } cases[] = {
      {"no display", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ", "", 1},
      {"no ZV17.DAT", "", "--headless", 1},
      {"an unknown option after it", "", "--headless --bogus", 2},
      {"a value missing at the end", "", "--headless --scale", 2},
  };
  for (const char* option : {"--wav", "--opl-log", "--vgm"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(option) + ", " + c.what);
      zvtest::TempDir dir;
      std::filesystem::create_directories(dir / "dos");
      zvtest::WriteBytes(dir / "keep.rec", before);
      std::string run = c.env + zv17 + " --dir " + Quoted(dir / "dos") + " " + option + " " + Quoted(dir / "keep.rec") +
                        " " + c.options + " >/dev/null 2>" + Quoted(dir / "err.txt");
      int status = std::system(run.c_str());
      EXPECT_EQ(WEXITSTATUS(status), c.status) << run;
      EXPECT_EQ(zvtest::ReadBytes(dir / "keep.rec"), before);
      std::vector<std::string> names;
      for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, (std::vector<std::string>{"dos", "err.txt", "keep.rec"}));
    }
  }
  for (const char* option : {"--wav", "--opl-log", "--vgm", "--dir", "--script"}) {
    zvtest::TempDir dir;
    std::string run = "cd " + Quoted(dir.path()) + " && " + zv17 + " " + option + " --headless --dir " +
                      Quoted(dir.path()) + " 2>err.txt";
    int status = std::system(run.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2) << run;
    std::vector<uint8_t> err = zvtest::ReadBytes(dir / "err.txt");
    EXPECT_EQ(std::string(err.begin(), err.end()),
              "zv17: " + std::string(option) + " needs a value, not the option --headless (try --help)\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "--headless")) << option;
  }
}

}  // namespace
