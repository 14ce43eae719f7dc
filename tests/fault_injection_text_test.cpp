// ZV17B against a failing machine: its settings and bookmark files never left half-written, its
// export keeps what it wrote and says nothing, a full heap and a failing read end with their
// runtime errors.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/text_content.h"
#include "fault_fixture.h"
#include "host/headless/headless_host.h"
#include "pc/pc.h"
#include "test_support.h"
#include "textreader/text_settings.h"
#include "textreader/zv17b.h"
#include "zvdat/lib/archive_file.h"

using zvtest::fault::Fault;
using zvtest::fault::Files;
using zvtest::fault::SaveFaults;
using Bytes = std::vector<uint8_t>;

namespace {

// ZV17B in a directory with the first article of menu 1 and its charset; its own files are
// written by a first run without faults.
struct TextIssue {
  zvtest::TempDir dir;
  int entry = 0;
  TextIssue() {
    zv::TextContentTable table;
    zv::BuildTextContentTable(table);
    for (int e = 1; e <= 100 && !entry; ++e)
      if (table.entries[e].menu == 1 && table.entries[e].kind == zv::TextEntryKind::Article) entry = e;
    std::vector<std::string> lines;
    for (int i = 1; i <= 60; ++i) lines.push_back("Sor " + std::to_string(i) + " a cikkben");
    zvtest::WriteBytes(dir / "ZV17.DAT",
                       zvdat::BuildArchive({{table.entries[entry].target.str(), zvdat::StoredArticle(lines)},
                                            {"ZVCHARS3.DAT", Bytes(4096, 0x55)}}));
  }
  zv::PcOptions Options() const {
    zv::PcOptions o;
    o.dosDirectory = dir.path();
    o.clockSeed = 1;
    return o;
  }
  zv::HeadlessRun Run(const std::string& script, const std::function<void(zv::Pc&)>& prepare = {}) const {
    std::string error;
    auto parsed = zv::ParseScript(script, error);
    zv::Pc pc(Options());
    if (prepare) prepare(pc);
    zv::HeadlessRun run;
    pc.console.SetMirror([&](std::string_view s) { run.console += s; });
    pc.dos.SetDeviceOutput([&](zv::Dos::Handle, std::string_view s) { run.standardError += s; });
    pc.dos.SetFailureReport([&](std::string_view line) { run.saveFailures.emplace_back(line); });
    zv::HeadlessHost host(pc, std::move(*parsed));
    run.result = zv::RunProgram(pc, zv::Zv17bMain, {"S", "N", "3"});
    return run;
  }
  std::filesystem::path Export() const { return dir / ("ZV17#" + std::to_string(entry) + ".TXT"); }
};

constexpr const char* kExportScript =
    "wait 50\nkey Enter\nwait 50\nkey p\nwait 50\nkey Esc\nwait 50\nkey Esc\nwait 50\n";

}  // namespace

TEST(FailedSave, ZV17BSettingsAndBookmarksKeepTheOldFilesWhole) {
  for (const Fault& fault : SaveFaults(zv::kBookmarkFileSize)) {
    SCOPED_TRACE(fault.what);
    TextIssue issue;
    zv::HeadlessRun first =
        issue.Run("wait 50\nkey Enter\nwait 50\nkey Ctrl-F4\nwait 20\nkey Esc\nwait 50\nkey Esc\nwait 50\n");
    ASSERT_EQ(first.result.exitCode, 0) << first.console << first.standardError;
    ASSERT_FALSE(first.result.endedByHost) << first.console << first.standardError;
    const Bytes kjl = zvtest::ReadBytes(issue.dir / "ZV17.KJL");
    ASSERT_EQ(kjl.size(), 50u);
    ASSERT_NE(kjl[15], 0);  // bookmark 4 holds the article
    {
      zv::Pc pc(issue.Options());
      zv::TextSettings s;
      zv::DefaultTextSettings(s);
      s.highlightColour = 0x1E;
      s.charsetNumber = 3;
      ASSERT_TRUE(zv::WriteTextConfig(pc, s));
    }
    const Bytes cfg = zvtest::ReadBytes(issue.dir / "ZV17B.CFG");
    const auto files = Files(issue.dir);

    // A run that sets another bookmark and leaves: the save fails and the old files stay.
    zv::HeadlessRun run = issue.Run(
        "wait 50\nkey Enter\nwait 50\nkey Ctrl-F1\nwait 20\nkey Esc\nwait 50\nkey Esc\n"
        "wait 50\n",
        [&](zv::Pc& pc) { fault.set(pc.dos.Faults()); });
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_EQ(zvtest::ReadBytes(issue.dir / "ZV17.KJL"), kjl);
    EXPECT_EQ(Files(issue.dir), files);

    zv::Pc pc(issue.Options());
    fault.set(pc.dos.Faults());
    zv::TextSettings settings;
    zv::DefaultTextSettings(settings);
    EXPECT_FALSE(zv::WriteTextConfig(pc, settings));
    EXPECT_EQ(zvtest::ReadBytes(issue.dir / "ZV17B.CFG"), cfg);
    zv::Bookmarks marks{};
    marks[2] = {9, 9};
    zv::WriteBookmarks(pc, marks);
    EXPECT_EQ(zvtest::ReadBytes(issue.dir / "ZV17.KJL"), kjl);
    EXPECT_EQ(Files(issue.dir), files);
  }
}

TEST(FailedSave, ZV17BExportKeepsWhatItWroteAndSaysNothing) {
  TextIssue whole;
  zv::HeadlessRun clean = whole.Run(kExportScript);
  const Bytes full = zvtest::ReadBytes(whole.Export());
  ASSERT_GT(full.size(), 1000u);
  for (int64_t limit : {0, 5, 100, 999}) {
    SCOPED_TRACE(limit);
    TextIssue issue;
    zv::HeadlessRun run = issue.Run(kExportScript, [&](zv::Pc& pc) { pc.dos.Faults().bytesBeforeDiskFull = limit; });
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_FALSE(run.result.endedByHost);
    EXPECT_EQ(run.console, clean.console);  // not a word about it
    EXPECT_EQ(run.standardError, "");
    Bytes part = zvtest::ReadBytes(issue.Export());
    ASSERT_LE(part.size(), full.size());
    EXPECT_TRUE(std::equal(part.begin(), part.end(), full.begin()));
    // Every byte the disk took stays: the file ends where the disk filled.
    EXPECT_EQ(part.size(), static_cast<size_t>(limit));
  }
  TextIssue readOnly;
  zv::HeadlessRun refused = readOnly.Run(kExportScript, [](zv::Pc& pc) { pc.dos.Faults().readOnly = true; });
  EXPECT_EQ(refused.result.exitCode, 0);
  EXPECT_FALSE(std::filesystem::exists(readOnly.Export()));
}

// What the program keeps quiet about, the DOS layer tells the host: one line for each file the
// program asked for and did not get, naming it and why, however many writes failed.
TEST(FailedSave, EachFailedFileIsReportedOnceWithItsCause) {
  const char* kFull = "No space left on device";
  const char* kReadOnly = "Read-only file system";
  TextIssue names;  // for the names of the files alone
  const std::string exportName = names.Export().filename().string();
  const std::string leave = "wait 50\nkey Enter\nwait 50\nkey Ctrl-F1\nwait 20\nkey Esc\nwait 50\nkey Esc\nwait 50\n";
  const struct {
    const char* what;
    std::string script;
    std::function<void(zv::DosFaults&)> fault;
    // "cannot VERB FILE: cause" for each report, FILE in the DOS directory (a save's temporary
    // file, NAME.$$$, named as one)
    std::vector<std::array<std::string, 3>> said;
  } cases[] = {
      // (The run leaves the program: its bookmarks fail to be saved too.)
      {"an export on a disk that fills",
       kExportScript,
       [](zv::DosFaults& f) { f.bytesBeforeDiskFull = 100; },
       {{"write", exportName, kFull}, {"write", "ZV17KJL.$$$", kFull}}},
      {"an export on a full disk",
       kExportScript,
       [](zv::DosFaults& f) { f.bytesBeforeDiskFull = 0; },
       {{"write", exportName, kFull}, {"write", "ZV17KJL.$$$", kFull}}},
      {"an export into a read-only folder",
       kExportScript,
       [](zv::DosFaults& f) { f.readOnly = true; },
       {{"create", exportName, kReadOnly}, {"create", "ZV17KJL.$$$", kReadOnly}}},
      // The bookmarks at the end: through a temporary file, which is what could not be made.
      {"bookmarks into a read-only folder",
       leave,
       [](zv::DosFaults& f) { f.readOnly = true; },
       {{"create", "ZV17KJL.$$$", kReadOnly}}},
      {"bookmarks on a full disk",
       leave,
       [](zv::DosFaults& f) { f.bytesBeforeDiskFull = 10; },
       {{"write", "ZV17KJL.$$$", kFull}}},
      {"nothing saved",
       "wait 50\nkey Esc\nwait 50\n",
       [](zv::DosFaults& f) { f.readOnly = true; },
       {{"create", "ZV17KJL.$$$", kReadOnly}}},
      {"a save that works", leave, [](zv::DosFaults&) {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TextIssue issue;
    zv::HeadlessRun run = issue.Run(c.script, [&](zv::Pc& pc) { c.fault(pc.dos.Faults()); });
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_EQ(run.standardError, "");  // the program itself says nothing
    std::vector<std::string> want;
    for (const auto& [verb, file, cause] : c.said)
      want.push_back("cannot " + verb + (file.ends_with(".$$$") ? " the temporary file " : " ") +
                     (issue.dir / file).string() + ": " + cause);
    EXPECT_EQ(run.saveFailures, want);
  }
}

TEST(MemoryGuard, TextReaderEndsWithRuntimeError203) {
  int ended = 0;
  for (uint32_t n = 1; n <= 40; ++n) {
    SCOPED_TRACE(n);
    TextIssue issue;
    zv::HeadlessRun run =
        issue.Run("wait 50\nkey Enter\nwait 50\nkey End\n", [&](zv::Pc& pc) { pc.heap.FailAllocationAt(n); });
    if (run.result.endedByHost) continue;
    ++ended;
    EXPECT_EQ(run.result.exitCode, 203);
    EXPECT_NE(run.console.find("Runtime error 203."), std::string::npos);
  }
  EXPECT_GT(ended, 10);
}

TEST(IoError, TextReaderEndsWithItsRuntimeError) {
  int runtime = 0;
  // n reads succeed before the failure, so 0 breaks the very first one.
  for (int n = 0; n <= 30; ++n) {
    SCOPED_TRACE(n);
    TextIssue issue;
    zv::HeadlessRun run = issue.Run("wait 50\nkey Enter\nwait 50\nkey End\nkey Esc\nwait 50\nkey Esc\nwait 50\n",
                                    [&](zv::Pc& pc) { pc.dos.Faults().readsBeforeFailure = n; });
    // The script leaves the program properly, so exit code 0 means the run got through without a
    // fatal read error.
    if (run.result.exitCode == 0) continue;
    if (run.result.exitCode == zv::doserr::kReadFault) {
      ++runtime;
      EXPECT_NE(run.console.find("Runtime error 100."), std::string::npos);
    } else {
      // Any other failure must be the reader's own: status 1, with its reason on standard error.
      EXPECT_EQ(run.result.exitCode, 1);
      EXPECT_FALSE(run.standardError.empty());
    }
  }
  // At least one failing read must have ended in the runtime error, or the branch above was never
  // tested.
  EXPECT_GT(runtime, 0);
}
