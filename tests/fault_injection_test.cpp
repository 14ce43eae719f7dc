// The readers against a failing machine: reads that fail or come back short, a disk that fills
// after N bytes, a directory where nothing can be created, a heap that runs out at the Nth
// allocation. ZV17's settings are never left half-written and every fatal end says why and
// fails with its status (ZV17B's side: fault_injection_text_test.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fault_fixture.h"
#include "host/headless/headless_host.h"
#include "pc/pc.h"
#include "reader/config.h"
#include "reader/memory_guard.h"
#include "reader_fixture.h"
#include "test_support.h"
#include "zvdat/lib/archive_file.h"

using zvtest::Bytes;
using zvtest::fault::Fault;
using zvtest::fault::Files;
using zvtest::fault::SaveFaults;

namespace {

// The reader's directory with the first menu's first article too, so a run can open it.
void AddArticle(zvtest::ReaderIssue& issue) {
  zvdat::ArchiveListing listing = zvdat::ReadArchive(issue.dir / "ZV17.DAT");
  std::vector<zvdat::Member> members;
  for (const auto& e : listing.entries) members.push_back({e.name, listing.MemberBytes(e)});
  std::vector<std::string> lines;
  for (int i = 1; i <= 40; ++i) lines.push_back("Sor " + std::to_string(i));
  members.push_back({"ELOSZO.DAT", zvdat::StoredArticle(lines)});
  zvtest::WriteBytes(issue.dir / "ZV17.DAT", zvdat::BuildArchive(members));
}

}  // namespace

TEST(FailedSave, ZV17CfgKeepsTheOldFileWhole) {
  for (const Fault& fault : SaveFaults(zv::kConfigBytes)) {
    SCOPED_TRACE(fault.what);
    zvtest::ReaderIssue issue;
    zv::Config old;
    old.bookmarks[3] = {12, 40};
    issue.WriteConfig(old);
    const Bytes before = issue.Config();
    const auto files = Files(issue.dir);

    zv::Pc pc(issue.Options());
    fault.set(pc.dos.Faults());
    zv::Config changed;
    changed.charsetNumber = 4;
    std::array<uint8_t, 768> palette{};
    zv::WriteConfig(pc, changed, palette);
    EXPECT_EQ(issue.Config(), before);
    EXPECT_EQ(Files(issue.dir), files);
  }
}

TEST(FailedSave, ZV17CfgOnTheReadersWayOut) {
  for (const Fault& fault : SaveFaults(zv::kConfigBytes)) {
    SCOPED_TRACE(fault.what);
    zvtest::ReaderIssue issue;
    zv::Config old;
    old.bookmarks[1] = {30, 7};
    issue.WriteConfig(old);
    const Bytes before = issue.Config();
    std::vector<std::string> said;
    zvtest::ReaderRun run(issue.Options(), std::string(zvtest::kToMenu) + "key Esc\nwait 100\nkey Enter\nwait 100\n",
                          zv::Zv17Main, [&](zv::Pc& pc) {
                            fault.set(pc.dos.Faults());
                            pc.dos.SetFailureReport([&](std::string_view line) { said.emplace_back(line); });
                          });
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_EQ(issue.Config(), before);
    EXPECT_FALSE(std::filesystem::exists(issue.dir / zv::kConfigTempName));
    // The program says nothing; the DOS layer tells the host, once, what could not be saved.
    bool readOnly = std::string(fault.what) == "read-only directory";
    std::string temp = (issue.dir / zv::kConfigTempName).string();
    EXPECT_EQ(said, std::vector<std::string>{
                        readOnly ? "cannot create the temporary file " + temp + ": Read-only file system"
                                 : "cannot write the temporary file " + temp + ": No space left on device"});
  }
}

// Every allocation of a run, failed in turn: the run either never reaches it or ends with the
// memory message and its status; nothing is saved on the way.
TEST(MemoryGuard, NthAllocationEndsWithTheMessage) {
  int ended = 0;
  for (uint32_t n = 1; n <= 60; ++n) {
    SCOPED_TRACE(n);
    zvtest::ReaderIssue issue;
    AddArticle(issue);
    zvtest::ReaderRun run(issue.Options(), std::string(zvtest::kToMenu) + "key Enter\nwait 100\nkey PgDn\nkey Esc\n",
                          zv::Zv17Main, [&](zv::Pc& pc) { pc.heap.FailAllocationAt(n); });
    if (run.result.endedByHost) continue;
    ++ended;
    EXPECT_EQ(run.result.exitCode, zv::kOutOfMemoryExitCode);
    EXPECT_NE(run.console.find("Nincs elég memória a ZV biztonságos futtatásához."), std::string::npos) << run.console;
    EXPECT_FALSE(issue.HasConfig());
  }
  EXPECT_GT(ended, 20);
}

// Every read of a run, failed in turn (and from then on): a fatal end names the error number
// and fails with it, or says on standard error why it cannot go on; never a saved setting.
TEST(IoError, EveryFailingReadEndsWithItsMessageAndStatus) {
  for (int n = 0; n <= 40; ++n) {
    SCOPED_TRACE(n);
    zvtest::ReaderIssue issue;
    AddArticle(issue);
    zv::PcOptions o = issue.Options();
    zv::HeadlessRun run;
    zvtest::ReaderRun reader(
        o, std::string(zvtest::kToMenu) + "key Enter\nwait 100\nkey Esc\n", zv::Zv17Main, [&](zv::Pc& pc) {
          pc.dos.Faults().readsBeforeFailure = n;
          pc.dos.SetDeviceOutput([&](zv::Dos::Handle, std::string_view s) { run.standardError += s; });
        });
    if (reader.result.endedByHost) continue;
    const int code = reader.result.exitCode;
    if (code == zv::doserr::kReadFault)
      EXPECT_NE(reader.console.find("Runtime error 100."), std::string::npos) << reader.console;
    else EXPECT_TRUE(code == 1 && !run.standardError.empty()) << code << reader.console;
    EXPECT_FALSE(issue.HasConfig());
  }
}

TEST(ShortReads, ReadersShowTheSameWhateverTheReadSize) {
  zvtest::ReaderIssue issue;
  AddArticle(issue);
  const std::string script = std::string(zvtest::kToMenu) + "key Enter\nwait 100\n";
  zvtest::ReaderRun whole(issue.Options(), script);
  for (uint32_t limit : {1u, 7u, 100u}) {
    SCOPED_TRACE(limit);
    zvtest::ReaderRun shortReads(issue.Options(), script, zv::Zv17Main,
                                 [&](zv::Pc& pc) { pc.dos.Faults().shortReadLimit = limit; });
    EXPECT_TRUE(shortReads.result.endedByHost);
    auto diff = std::mismatch(whole.pc->video.Vram(), whole.pc->video.Vram() + 640 * 800, shortReads.pc->video.Vram());
    EXPECT_EQ(diff.first - whole.pc->video.Vram(), 640 * 800)
        << "first difference at line " << (diff.first - whole.pc->video.Vram()) / 640;
    EXPECT_TRUE(std::equal(whole.pc->video.Dac(), whole.pc->video.Dac() + 768, shortReads.pc->video.Dac()));
  }
}
