// zvdat build on a copy of the sample issue: the files nothing opens and the articles too long for
// a reader are named, as warnings or, with --strict, errors; and the line limits it gives are
// where the readers themselves end, run headless at the limit and one line past it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "formats/pcx.h"
#include "host/headless/headless_host.h"
#include "music/amd_module.h"
#include "reader/zv17.h"
#include "test_support.h"
#include "textreader/text_viewer.h"
#include "textreader/zv17b.h"
#include "textreader_fixture.h"
#include "zvdat/lib/archive_file.h"
#include "zvdat/lib/article_memory.h"

namespace {

namespace fs = std::filesystem;

// Both paths are products of the build, not sources. The tests that use them first assert that
// they exist and name the target that makes them.
const fs::path kMembers = fs::path(ZV_BUILD_DIR) / "issue" / "members";
const fs::path kArchive = fs::path(ZV_BUILD_DIR) / "issue" / "ZV17.DAT";

struct Result {
  // Stays -1 when the command could not be started or did not exit normally, so it can't be
  // mistaken for an exit code.
  int status = -1;
  std::string out;
};

// Unlike a run that keeps only the errors, this joins both streams, since the tests read the
// warnings and the final count of members from the same text.
Result Shell(const std::string& command) {
  Result r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// `lines` lines of 80 characters, each kept as it stands: the widest row the viewer draws.
std::string WideLines(int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i) {
    std::string number = std::to_string(i);
    text += "  " + number + std::string(78 - number.size(), 'x') + "\n";
  }
  return text;
}

// The largest song of the sample issue: the one that leaves zv17 the least room.
uint32_t LargestSong() {
  uint32_t largest = 0;
  // Measured from the member files themselves, so the expected limit follows the songs when they
  // change.
  for (std::string_view song : zv::kSongMembers)
    largest = std::max<uint32_t>(largest, static_cast<uint32_t>(fs::file_size(kMembers / std::string(song))));
  return largest;
}

// Each case changes a fresh copy of the sample issue and builds it twice, without and with
// --strict. The problems found must be the same; only the word in front of them, the exit status
// and the output file differ.
TEST(ZvdatBuild, NamesWhatNoMenuOpensAndWhatNoReaderHolds) {
  ASSERT_TRUE(fs::exists(kMembers / "ZVTHINGS.DAT")) << "the sample issue's members are missing (target issue_dat)";
  const int zv17 = zvdat::Zv17MostLines({}, LargestSong());
  const int zv17b = zvdat::Zv17bMostLines();
  // Guards for the cases below: the limit must be a plausible size, and zv17 must be the tighter
  // reader, or an article of zv17b + 1 lines would not be past both limits.
  ASSERT_GT(zv17, 5000);
  ASSERT_LT(zv17, zv17b);
  const std::string menus = "(the menus are compiled into the readers)";
  struct Case {
    // More than a label: the expected number of members further down is chosen by comparing this
    // text, so rewording a case means changing it there too.
    std::string what;
    std::function<void(const fs::path& issue, const fs::path& members)> change;
    // Parts of the lines, not whole ones. An entry may stop early, as the first one of the last
    // case does after "too long for zv17: ".
    std::vector<std::string> said;  // each a line of the warnings, in order
  };
  const std::vector<Case> cases = {
      {"the sample issue as it is", [](const fs::path&, const fs::path&) {}, {}},
      {"an article no menu opens",
       [](const fs::path& issue, const fs::path&) { std::ofstream(issue / "articles" / "NEWONE.txt") << "Új cikk.\n"; },
       {"articles/NEWONE.txt: no menu opens it, so it is not packed " + menus}},
      {"an article's source named in the wrong case",
       [](const fs::path& issue, const fs::path&) {
         // Relies on a file system that tells upper from lower case. The article then counts as
         // missing under its proper name, which leaves the archive one member short.
         fs::rename(issue / "articles" / "MESE.txt", issue / "articles" / "mese.txt");
       },
       {"articles/mese.txt: not packed: the menus open MESE.DAT from articles/MESE.txt, a name in this case"}},
      {"a picture no table places",
       [](const fs::path&, const fs::path& members) { fs::copy_file(members / "1.PCX", members / "21.PCX"); },
       {"/21.PCX: packed as 21.PCX, but no menu or table opens it " + menus}},
      {"an article at zv17's limit",
       [&](const fs::path& issue, const fs::path&) {
         std::ofstream(issue / "articles" / "ELOSZO.txt") << WideLines(zv17);
       },
       {}},
      {"an article one line past zv17's limit",
       [&](const fs::path& issue, const fs::path&) {
         std::ofstream(issue / "articles" / "ELOSZO.txt") << WideLines(zv17 + 1);
       },
       {"articles/ELOSZO.txt: " + std::to_string(zv17 + 1) +
        " lines, too long for zv17: at its default 512 KB it holds " + std::to_string(zv17) +
        " lines of this article while its largest song (" + std::to_string(LargestSong()) +
        " bytes) plays, and ends with \"Nincs elég memória a ZV biztonságos futtatásához.\""}},
      {"an article past both readers' limits",
       [&](const fs::path& issue, const fs::path&) {
         std::ofstream(issue / "articles" / "BEVEZET.txt") << WideLines(zv17b + 1);
       },
       {"articles/BEVEZET.txt: " + std::to_string(zv17b + 1) + " lines, too long for zv17: ",
        "articles/BEVEZET.txt: " + std::to_string(zv17b + 1) +
            " lines, too long for zv17b: at its default 512 KB it holds " + std::to_string(zv17b) +
            " lines, and ends with \"Runtime error 203.\""}},
  };
  const std::string tool = std::string(ZV_BUILD_DIR) + "/tools/zvdat/zvdat";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zvtest::TempDir dir;
    fs::create_directories(dir / "issue");
    fs::copy(fs::path(ZV_SOURCE_DIR) / "issue" / "articles", dir / "issue/articles", fs::copy_options::recursive);
    fs::copy(kMembers, dir / "members", fs::copy_options::recursive);
    // The change is made before either build, so both see the same issue.
    c.change(dir / "issue", dir / "members");
    for (bool strict : {false, true}) {
      SCOPED_TRACE(strict ? "--strict" : "without --strict");
      // Separate names, so that a file written by the first build can't pass for output of the
      // strict one.
      fs::path out = dir / (strict ? "strict.DAT" : "plain.DAT");
      Result r = Shell("'" + tool + "' build '" + (dir / "issue").string() + "' '" + out.string() + "' --members '" +
                       (dir / "members").string() + "'" + (strict ? " --strict" : ""));
      // Every line of the report, and the warnings among them in order.
      std::vector<std::string> warned;
      size_t at = 0;
      // The same findings are called errors under --strict, and the mark is cut off below so that
      // one list of expected texts serves both runs.
      const std::string mark = strict ? "zvdat build: error: " : "zvdat build: warning: ";
      for (size_t end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = r.out.substr(at, end - at);
        // (--strict's line of missing members is not one of them.)
        if (line.rfind(mark, 0) == 0 && line.rfind(mark + "missing ", 0) != 0)
          warned.push_back(line.substr(mark.size()));
      }
      // Checks the count as well as the texts: the cases at the limit and the unchanged issue
      // expect no warning at all, so a superfluous one fails here.
      ASSERT_EQ(warned.size(), c.said.size()) << r.out;
      for (size_t i = 0; i < c.said.size(); ++i) EXPECT_NE(warned[i].find(c.said[i]), std::string::npos) << warned[i];
      // --strict refuses only when there is something to report. An issue without findings must
      // build just as it does without the option.
      const bool refused = strict && !c.said.empty();
      EXPECT_EQ(r.status, refused ? 1 : 0) << r.out;
      EXPECT_EQ(fs::exists(out), !refused) << r.out;
      if (!refused) {
        // The unplaced picture is packed all the same, 90 + 1. The article in the wrong case is
        // left out, 90 - 1. An article that no menu opens is not packed either, but it was an
        // extra one, so the count stays at 90.
        const int members = c.what == "a picture no table places"                     ? 91
                            : c.what == "an article's source named in the wrong case" ? 89
                                                                                      : 90;
        EXPECT_NE(r.out.find(": " + std::to_string(members) + " members"), std::string::npos) << r.out;
      }
    }
  }
}

// The sample issue's archive with article `member` of `lines` wide lines, and every song the same
// module of `songBytes` (none: the issue's own).
void WriteIssueWith(const zvtest::TempDir& dir, const std::string& member, int lines, size_t songBytes) {
  // Starts from the complete issue and swaps members, so menus, pictures and the order of entries
  // stay as the reader expects them.
  zvdat::ArchiveListing issue = zvdat::ReadArchive(kArchive);
  std::vector<std::string> text;
  // These lines go straight into StoredArticle without being flowed, so they need no leading
  // blanks to keep their length of 80.
  for (int i = 1; i <= lines; ++i) text.push_back(std::to_string(i) + std::string(80 - std::to_string(i).size(), 'x'));
  std::vector<zvdat::Member> members;
  for (const auto& e : issue.entries) {
    zvdat::Bytes bytes = issue.MemberBytes(e);
    if (e.name == member) bytes = zvdat::StoredArticle(text);
    // Every song is replaced, not just one, so the memory taken doesn't depend on which of them
    // the reader plays. The size check keeps the substr in range for short names.
    if (songBytes && e.name.size() > 4 && e.name.substr(e.name.size() - 4) == ".AMD") {
      zvdat::Bytes song = issue.MemberBytes(*issue.Find("KAKUKK2.AMD"));
      // Makes the module exactly songBytes long, by cutting it or by filling it up with zeros.
      song.resize(songBytes, 0);  // past the module's tracks nothing is read
      bytes = song;
    }
    members.push_back({e.name, bytes});
  }
  zvtest::WriteBytes(dir / "ZV17.DAT", zvdat::BuildArchive(members));
}

// Checks the computed limits against the readers themselves. Each case runs twice, with the
// highest number of lines that should fit and with one more, so a limit wrong by a single line in
// either direction fails.
TEST(ArticleMemory, TheLimitsAreWhereTheReadersEnd) {
  ASSERT_TRUE(fs::exists(kArchive)) << kArchive << " is missing (target issue_dat)";
  const std::string outOfMemory = "Nincs elég memória a ZV biztonságos futtatásához.";
  // Picture 20 sits on lines 5-11 of the vampire story, the first row of menu 3 (the fourth of
  // menu 1): its first page shows the picture.
  zvdat::ArchiveListing issue = zvdat::ReadArchive(kArchive);
  // The calculation needs the picture's real dimensions, so they are read from the same member the
  // reader will show.
  zvdat::PcxImage picture = zvdat::ReadPcx(issue.MemberBytes(*issue.Find("20.PCX")));
  // The start shared by the zv17 runs, up to menu 1; each case adds the keys that lead from there
  // to its article.
  const std::string toMenu = "wait 500\nkey Space\nwait 300\n";
  struct Case {
    const char* what;
    std::string member;
    std::string keys;  // from menu 1 into the article
    // The pictures on show while the article is open, which take memory away from its lines. The
    // same goes for songBytes, which is 0 in the runs without a sound card.
    std::vector<zvdat::PictureSize> pictures;
    bool adlib;
    size_t songBytes;
  };
  const Case cases[] = {
      {"zv17 without a sound card", "ELOSZO.DAT", "key Enter\n", {}, false, 0},
      {"zv17 with a song of 3,000 bytes", "ELOSZO.DAT", "key Enter\n", {}, true, 3000},
      {"zv17 on a picture's page",
       "VAMP1.DAT",
       "key Down 3\nwait 100\nkey Enter\nwait 300\nkey Enter\n",
       {{picture.width, picture.height}},
       false,
       0},
  };
  for (const Case& c : cases) {
    // The limit is worked out for this case's pictures and song, so each case has its own pair of
    // line counts.
    const int most = zvdat::Zv17MostLines(c.pictures, static_cast<uint32_t>(c.songBytes));
    for (int lines : {most, most + 1}) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(lines) + " lines");
      zvtest::TempDir dir;
      WriteIssueWith(dir, c.member, lines, c.songBytes);
      zv::PcOptions o;
      o.dosDirectory = dir.path();
      o.adlib = c.adlib;
      // A fixed seed, so that the run at the limit and the one past it differ only in the
      // article's length.
      o.clockSeed = 1;
      // Into the article, then its last page.
      auto run = zv::RunHeadless(zv::Zv17Main, o, toMenu + c.keys + "wait 500\nkey End\nwait 300\n");
      const bool ended = run.console.find(outOfMemory) != std::string::npos;
      EXPECT_EQ(ended, lines > most) << run.console;
      // Within the limit the reader is still running when the script is over and the host has to
      // end it. Past the limit it ends by itself, with the message.
      EXPECT_EQ(run.result.endedByHost, lines <= most);
    }
  }
  const int most = zvdat::Zv17bMostLines();
  const std::string open = zvtr::Choose(zvtr::FirstArticle(1));
  // The same pair of runs for zv17b, whose limit takes neither pictures nor a song into account.
  for (int lines : {most, most + 1}) {
    SCOPED_TRACE("zv17b, " + std::to_string(lines) + " lines");
    zvtest::TempDir dir;
    zvtr::WriteIssue(dir, lines);
    auto run = zv::RunHeadless(zv::Zv17bMain, zvtr::In(dir), open + "key End\nwait 100\n", {"S", "N", "1"});
    const bool ended = run.console.find("Runtime error 203.") != std::string::npos;
    EXPECT_EQ(ended, lines > most) << run.console;
    // This reader reports running out of memory through its exit code too. Within the limit it has
    // to finish with 0.
    EXPECT_EQ(run.result.exitCode, lines > most ? zv::kHeapOverflowError : 0);
  }
}

}  // namespace
