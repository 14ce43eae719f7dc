// What the readers tell a user beside the screen: --help (options, the script language, zv17b's
// start-up questions), a missing archive, a missing sound device, a script that fails or that
// the program does not finish, a question named in the window title; and 9-dot headless shots.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "host/common/frame.h"
#include "host/common/png_writer.h"
#include "host/common/script.h"
#include "host/headless/headless_host.h"
#include "pc/pc.h"
#include "test_support.h"
#include "textreader/zv17b.h"
#include "textreader_fixture.h"
#include "zvdat/lib/archive_file.h"

namespace zv {
namespace {

const std::filesystem::path kBuild = ZV_BUILD_DIR;
const std::filesystem::path kArchive = kBuild / "issue" / "ZV17.DAT";

struct Result {
  int status = -1;
  std::string out, err;
};

// Runs one of the readers with `words` (the shell quotes them), in `env`.
Result Reader(const char* program, const std::string& words, const std::string& env = "") {
  zvtest::TempDir tmp;
  std::string command = env + " '" + (kBuild / "src/host" / program).string() + "' " + words + " >'" +
                        (tmp / "out").string() + "' 2>'" + (tmp / "err").string() + "'";
  Result r;
  int status = std::system(command.c_str());
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto out = zvtest::ReadBytes(tmp / "out"), err = zvtest::ReadBytes(tmp / "err");
  r.out.assign(out.begin(), out.end());
  r.err.assign(err.begin(), err.end());
  return r;
}

std::string Q(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// A DOS directory with the sample issue and a script.
struct Issue {
  zvtest::TempDir dir;
  explicit Issue(const std::string& script) {
    std::filesystem::copy_file(kArchive, dir / "ZV17.DAT");
    std::ofstream(dir / "s.txt") << script;
  }
  std::string Headless(const std::string& more = "") const {
    return "--headless --dir " + Q(dir.path()) + " --script " + Q(dir / "s.txt") + " " + more;
  }
};

class ReaderMessages : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(kArchive)) << kArchive << " is missing (the build makes it: target issue_dat)";
  }
};

TEST_F(ReaderMessages, HelpListsTheScriptCommandsEveryKeyNameAndZv17bsQuestions) {
  const char* keys[] = {"Enter", "Esc",      "Space",   "Backspace", "Tab",    "Up",     "Down", "Left",
                        "Right", "Home",     "End",     "PgUp",      "PgDn",   "Ins",    "Del",  "F1",
                        "F10",   "Shift-F1", "Ctrl-F1", "Ctrl-F10",  "Alt-F1", "Alt-F10"};
  for (const char* program : {"zv17", "zv17b"}) {
    SCOPED_TRACE(program);
    Result help = Reader(program, "--help");
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"key NAME [N]", "move X Y", "click [left|right] [X Y]", "press left|right",
                                "release left|right", "wait MS", "shot FILE.png", "text FILE", "quit"})
      EXPECT_NE(help.out.find(command), std::string::npos) << command;
    for (const char* k : keys) {
      EXPECT_TRUE(KeyCodes(k)) << k;
      bool listed = false;
      for (const char* before : {" ", "\n", "-", ".."})
        listed |= help.out.find(before + std::string(k)) != std::string::npos;
      EXPECT_TRUE(listed) << k;
    }
    EXPECT_NE(help.out.find("--8-dot"), std::string::npos);
  }
  Result b = Reader("zv17b", "--help");
  for (const char* q : {"\"Mono vagy Színes mód?\": monochrome or colour", "\"VGA vagy nem?\"",
                        "\"Melyiket választod?\"", "'zv17b S V 1' asks nothing"})
    EXPECT_NE(b.out.find(q), std::string::npos) << q;
}

TEST_F(ReaderMessages, AMissingArchiveNamesTheFolderThatWasSearched) {
  zvtest::TempDir empty;
  for (const char* program : {"zv17", "zv17b"}) {
    Result r = Reader(program, "--headless --dir " + Q(empty.path()) + " S N 1");
    EXPECT_EQ(r.status, 1) << program;
    EXPECT_EQ(r.err, std::string(program) + ": ZV17.DAT not found in " + empty.path().string() + "\n");
  }
}

// With a display the missing archive is said once, before a window or a sound device opens (a
// device tried would add its own line here: there is none to find).
TEST_F(ReaderMessages, AMissingArchiveWithADisplayIsOneLineAndNoWindow) {
  zvtest::TempDir empty;
  for (const char* program : {"zv17", "zv17b"}) {
    Result r =
        Reader(program, "--dir " + Q(empty.path()) + " S N 1", "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=none-such");
    EXPECT_EQ(r.status, 1) << program;
    EXPECT_EQ(r.err, std::string(program) + ": no ZV17.DAT in " + empty.path().string() +
                         "; give the folder that holds one with --dir DIR\n");
  }
}

// The sound options: a value out of range is refused with its line; the device names are listed.
TEST_F(ReaderMessages, VolumeAndAudioDeviceOptions) {
  struct Case {
    const char* words;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {"--volume 101", 2, "zv17: --volume takes a whole number from 0 to 100 (try --help)\n"},
      {"--volume -1", 2, "zv17: --volume takes a whole number from 0 to 100 (try --help)\n"},
      {"--volume loud", 2, "zv17: --volume takes a whole number from 0 to 100 (try --help)\n"},
      {"--volume", 2, "zv17: --volume needs a value (try --help)\n"},
      {"--audio-device ''", 2,
       "zv17: --audio-device takes a device's name (--audio-device list shows them) (try --help)\n"},
      {"--audio-device list", 0, ""},
  };
  for (const Case& c : cases) {
    Result r = Reader("zv17", c.words, "SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(r.status, c.status) << c.words;
    EXPECT_EQ(r.err, c.err) << c.words;
  }
  const std::string names = Reader("zv17", "--audio-device list", "SDL_AUDIODRIVER=dummy").out;  // SDL's dummy device
  EXPECT_TRUE(!names.empty() && names.back() == '\n') << names;
}

TEST_F(ReaderMessages, AScriptThatCannotWriteItsShotOrTextEndsTheRunWithItsLine) {
  for (const char* command : {"shot", "text"}) {
    SCOPED_TRACE(command);
    Issue issue(std::string("wait 200\n# a comment\n") + command + " /nonexistent/dir/out\nwait 100\nshot late.png\n");
    Result r = Reader("zv17b", issue.Headless("S N 1"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("s.txt: line 3: cannot "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("/nonexistent/dir/out: No such file or directory"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(issue.dir / "late.png")) << "nothing after the failed line ran";
  }
}

TEST_F(ReaderMessages, CommandsLeftWhenTheProgramEndsAreCountedNotDropped) {
  // Escape in the first menu ends zv17b; four commands (one repeated key among them) remain.
  Issue issue("wait 300\nkey Esc\nwait 500\nkey a\nkey b 3\n\n# nothing\nclick 3 4\ntext t.txt\n");
  Result left = Reader("zv17b", issue.Headless("S N 1"));
  EXPECT_EQ(left.status, 0);
  EXPECT_NE(left.err.find("zv17b: script " + (issue.dir / "s.txt").string() +
                          ": 4 commands not run, from line 4 (the program ended first)"),
            std::string::npos)
      << left.err;
  Issue done("wait 300\nkey Esc\n");
  EXPECT_EQ(Reader("zv17b", done.Headless("S N 1")).err, "");
}

TEST_F(ReaderMessages, WithoutASoundDeviceOneLineSaysSo) {
  Issue issue("wait 200\nquit\n");
  const std::string run = "--dir " + Q(issue.dir.path()) + " --script " + Q(issue.dir / "s.txt") + " S N 1";
  // No sound library at all: on every machine.
  Result none = Reader("zv17b", run, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=none-such");
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.err, "no sound device: running without sound\n");
  // ALSA with no card: where the machine has none.
  Result r = Reader("zv17b", run, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa");
  if (r.err.find("no sound device") == std::string::npos) GTEST_SKIP() << "this machine has a sound device";
  EXPECT_EQ(r.err, "no sound device: running without sound\n") << "no lines of the sound library before it";
}

TEST_F(ReaderMessages, AScaleLargerThanTheDesktopIsReducedWithANote) {
  Issue issue("wait 200\nquit\n");
  const std::string run = "--no-sound --dir " + Q(issue.dir.path()) + " --script " + Q(issue.dir / "s.txt") + " S N 1";
  // SDL's dummy display is 1024x768: room for one 640x480 and no more.
  Result big = Reader("zv17b", run + " --scale 3", "SDL_VIDEODRIVER=dummy");
  EXPECT_EQ(big.status, 0);
  EXPECT_EQ(big.err, "--scale 3 does not fit the desktop (1024x768): using --scale 1\n");
  EXPECT_EQ(Reader("zv17b", run + " --scale 1", "SDL_VIDEODRIVER=dummy").err, "");
}

// The question zv17b waits at is what the window title names (PromptAtCursor).
TEST_F(ReaderMessages, TheStartUpQuestionIsThePromptAtTheCursor) {
  zvtest::TempDir dir;
  std::filesystem::copy_file(kArchive, dir / "ZV17.DAT");
  struct Case {
    std::string script;
    const char* prompt;
  };
  const Case cases[] = {{"wait 200\n", "Mono vagy Színes mód?"},
                        {"wait 200\nkey s\nwait 100\n", "VGA vagy nem?"},
                        {"wait 200\nkey s\nkey v\nwait 100\n", "Melyiket választod?"},
                        {"wait 200\nkey s\nkey v\nkey 1\nwait 1500\n", ""}};  // the menu: no prompt
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt);
    PcOptions o;
    o.dosDirectory = dir.path();
    o.clockSeed = 1;
    Pc pc(o);
    RunHeadlessOn(pc, Zv17bMain, c.script);
    EXPECT_EQ(PromptAtCursor(pc), c.prompt);
  }
}

// A file the program could not save is said once on standard error, naming it and why, with
// the run's status unchanged: here for real, a disk that is full (/dev/full behind the export's
// name) and a folder where the bookmark file should be. Every line ends with a newline, the
// last one the text reader leaves on its screen ("Zentravolia") too.
TEST_F(ReaderMessages, FailedSavesAreSaidOnceAndEveryLineIsEnded) {
  const int entry = zvtr::FirstArticle(1);
  const std::string exportName = "ZV17#" + std::to_string(entry) + ".TXT";
  // The article opened, exported twice, closed, the program left.
  Issue issue("wait 300\n" + zvtr::Choose(entry) + "wait 200\nkey p\nwait 100\nkey p\nwait 100\nkey Esc\nwait 200\n" +
              "key Esc\nwait 300\n");
  std::filesystem::create_symlink("/dev/full", issue.dir / exportName);
  std::filesystem::create_directory(issue.dir / "ZV17.KJL");
  Result r = Reader("zv17b", issue.Headless("S N 1"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "zv17b: cannot write " + (issue.dir / exportName).string() + ": No space left on device\n" +
                       "zv17b: cannot replace " + (issue.dir / "ZV17.KJL").string() + ": Is a directory\n");
  EXPECT_EQ(r.out, "Zentravolia\n");
  EXPECT_FALSE(std::filesystem::exists(issue.dir / "ZV17KJL.$$$"));

  // zv17 without a member it needs: the fatal line, ended, after the hint, ended.
  zvtest::TempDir dir;
  zvdat::ArchiveListing listing = zvdat::ReadArchive(kArchive);
  std::vector<zvdat::Member> members;
  for (const auto& e : listing.entries)
    if (e.name != "ZVCHARS2.DAT") members.push_back({e.name, listing.MemberBytes(e)});
  zvtest::WriteBytes(dir / "ZV17.DAT", zvdat::BuildArchive(members));
  std::ofstream(dir / "s.txt") << "wait 300\nkey Space\nwait 300\n";
  Result fatal = Reader("zv17", "--headless --seed 1 --dir " + Q(dir.path()) + " --script " + Q(dir / "s.txt"));
  EXPECT_EQ(fatal.status, 1);
  EXPECT_EQ(fatal.err, "zv17: member ZVCHARS2.DAT missing from ZV17.DAT\n");
  ASSERT_FALSE(fatal.out.empty());
  EXPECT_EQ(fatal.out.back(), '\n');
}

// zv17b's menu in 9-dot cells, kept in <build>/screens; without --9-dot the shot stays 640x400.
TEST_F(ReaderMessages, HeadlessShotsOfTextModeAre720WideOnlyWithNineDot) {
  std::filesystem::create_directories(kBuild / "screens");
  const std::string nine = (kBuild / "screens" / "zv17b_9dot_menu1.png").string();
  Issue issue("wait 1500\nshot " + nine + "\n");
  std::ofstream(issue.dir / "e.txt") << "wait 1500\nshot " << (issue.dir / "eight.png").string() << "\n";
  ASSERT_EQ(Reader("zv17b", issue.Headless("--9-dot S N 1")).status, 0);
  Result eight =
      Reader("zv17b", "--headless --dir " + Q(issue.dir.path()) + " --script " + Q(issue.dir / "e.txt") + " S N 1");
  ASSERT_EQ(eight.status, 0) << eight.err;
  Frame f9, f8;
  ASSERT_TRUE(ReadPng(nine, f9));
  ASSERT_TRUE(ReadPng((issue.dir / "eight.png").string(), f8));
  EXPECT_EQ(f9.width, 720);
  EXPECT_EQ(f9.height, 400);
  EXPECT_EQ(f8.width, 640);
  EXPECT_EQ(f8.height, 400);
  // Cell by cell the first eight columns are the 8-dot shot's.
  int differ = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x)
      differ +=
          f9.pixels[static_cast<size_t>(y) * 720 + x / 8 * 9 + x % 8] != f8.pixels[static_cast<size_t>(y) * 640 + x];
  EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace zv
