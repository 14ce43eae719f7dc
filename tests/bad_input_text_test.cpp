// Damaged and hostile inputs of ZV17B: its archive paths, its 320x200 pictures, ZV17B.CFG and
// ZV17.KJL (the cases of docs/bad-input.md that are the text-mode reader's own).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bad_input_fixture.h"
#include "host/headless/headless_host.h"
#include "pc/pc.h"
#include "test_support.h"
#include "textreader/text_reader.h"
#include "textreader/text_settings.h"
#include "textreader/text_viewer.h"
#include "textreader/zv17b.h"
#include "textreader_fixture.h"

namespace {

using namespace zvtest::bad;

// These tests run the text-mode reader on broken input, each in its own temporary directory whose
// files are written before the machine is built on it. Whole-program cases go through RunHeadless
// with a key script and are judged by exit code, standard error and the files left behind. The
// picture cases use KeptRun, since they must look at video memory after the run has stopped. The
// short-file cases call the settings and bookmark readers directly on a bare machine.
zv::PcOptions In(const zvtest::TempDir& dir) {
  zv::PcOptions o;
  o.dosDirectory = dir.path();
  o.clockSeed = 1;
  return o;
}

// A run whose PC stays for inspection: a script that ends while the program waits leaves the
// screen as it is then.
struct KeptRun {
  // The whole run happens in this constructor. The host is a local that works on *pc, while pc is
  // a member, so the machine outlives the host and its screen can be read afterwards.
  KeptRun(const zv::PcOptions& options, const std::string& scriptText, zv::ProgramEntry entry)
      : pc(std::make_unique<zv::Pc>(options)) {
    std::string error;
    // The closing lines are appended directly, so scriptText must be empty or end with a line
    // break; otherwise its last command would run into "wait 100".
    auto script = zv::ParseScript(scriptText + "wait 100\ntext /dev/null\n", error);
    zv::HeadlessHost host(*pc, std::move(*script));
    result = zv::RunProgram(*pc, entry, {});
  }
  std::unique_ptr<zv::Pc> pc;
  zv::ProgramResult result;
};

void ShowP(zv::Pc& pc, const std::vector<std::string>&) {
  auto r = std::make_unique<zv::TextReader>(pc);
  zv::OpenArchive(pc, r->archive);
  pc.video.BiosSetMode(3);
  zv::ShowVgaPicture(zv::TextScreenOf(*r), r->archive, "P.PCX", true);
}

}  // namespace

TEST(BadArchiveText, TextReaderSaysWhatIsWrongAndFails) {
  // Each message is searched for inside standard error, so a fragment is enough. The count 0xFFFF
  // is -1 when read as a signed 16-bit number, which is how three real entries come to have a
  // negative count.
  struct Case {
    const char* what;
    Bytes bytes;
    std::string message;
  } cases[] = {
      {"wrong magic", Bytes(40, 'Z'), "zv17b: ZV17.DAT is not a Zentravolia 17 archive"},
      {"count 0", RawArchive(0, {}), "missing from ZV17.DAT"},
      {"negative count", RawArchive(0xFFFF, Numbered(3)), "missing from ZV17.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zvtest::TempDir dir;
    zvtest::WriteBytes(dir / "ZV17.DAT", c.bytes);
    zv::HeadlessRun run = zv::RunHeadless(zv::Zv17bMain, In(dir), "wait 50\nkey s\nkey v\nkey 3\nwait 200\n");
    EXPECT_EQ(run.result.exitCode, zv::kFatalExitCode);
    // The program must stop by itself; a reader still waiting when the script runs out would be
    // ended by the host instead.
    EXPECT_FALSE(run.result.endedByHost);
    EXPECT_NE(run.standardError.find(c.message), std::string::npos) << run.standardError;
  }
}

// Each damaged picture must leave the program waiting for a key. The script presses none, so the
// host has to end the run, and an early return or a fatal error would show up as endedByHost being
// false.
TEST(BadPictureText, VgaPictureKeepsTo320x200AndWaitsForTheKey) {
  for (const BadPcx& c : BadPictures()) {
    SCOPED_TRACE(c.what);
    zvtest::TempDir dir;
    zvtest::WriteBytes(dir / "ZV17.DAT", zvdat::BuildArchive({{"P.PCX", PcxFile(c)}}));
    KeptRun run(In(dir), "", ShowP);
    EXPECT_TRUE(run.result.endedByHost);
    // The first palette component tells whether the picture's palette reached the adapter: 50 if
    // it was set, 0 if not.
    EXPECT_EQ(run.pc->video.Dac()[0], c.paletteShown ? 50 : 0);
    const uint8_t* screen = run.pc->video.SegmentA000();
    if (std::string(c.what) == "rows wider than 640") {
      // The left 320 columns of each row, each row on its own line.
      for (int x = 0; x < 320; x += 17) {
        EXPECT_EQ(screen[x], 7) << x;
        EXPECT_EQ(screen[320 + x], 8) << x;
      }
    }
  }
}

TEST(BadTextConfig, ShortAndLongFilesKeepTheFieldsTheyLack) {
  struct Case {
    size_t bytes;
    bool whole, missing;
    bool tableRead;
  } cases[] = {
      {0, false, true, false},
      {1, false, true, true},
      {267, false, false, true},
      {268, true, false, true},
      // Longer than the program writes: damaged, nothing taken, read as missing.
      {269, false, true, false},
      {1000, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    zvtest::TempDir dir;
    zvtest::WriteBytes(dir / "ZV17B.CFG", Bytes(c.bytes, 1));
    zv::Pc pc(In(dir));
    zv::TextSettings s;
    s.charsetNumber = 9;
    bool missing = false;
    EXPECT_EQ(zv::ReadTextConfig(pc, s, missing), c.whole);
    EXPECT_EQ(missing, c.missing);
    EXPECT_EQ(s.attributeTable[0], c.tableRead ? 1 : 0);
    EXPECT_EQ(s.charsetNumber, c.bytes == 268 ? 1 : 9);
  }
}

TEST(BadBookmarks, ShortFilesGiveNoBookmarksAndSlotsOutsideTheTableAreNotRecalled) {
  for (size_t bytes : {0u, 49u}) {
    zvtest::TempDir dir;
    zvtest::WriteBytes(dir / "ZV17.KJL", Bytes(bytes, 1));
    zv::Pc pc(In(dir));
    zv::Bookmarks b{};
    zv::ReadBookmarks(pc, b);
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(b[n].slot, 0) << bytes;
  }
  for (uint8_t slot : {0, 100, 255}) {
    SCOPED_TRACE(static_cast<int>(slot));
    zvtest::TempDir dir;
    Bytes title = PcxFile({"title", 0, 7, 5, Rows(6, 8, 1), true, true});
    zvtest::WriteBytes(
        dir / "ZV17.DAT",
        zvdat::BuildArchive({{"ZVCHARS3.DAT", Bytes(4096, 0x55)}, {"U6.PCX", title}, {"ZV17320.PCX", title}}));
    Bytes kjl(50, 0);
    kjl[0] = slot;
    kjl[1] = 0xFF, kjl[2] = 0xFF, kjl[3] = 0xFF, kjl[4] = 0x7F;  // line 2,147,483,647
    zvtest::WriteBytes(dir / "ZV17.KJL", kjl);
    zv::HeadlessRun run = zv::RunHeadless(zv::Zv17bMain, In(dir),
                                          "wait 50\nkey s\nkey v\nkey 3\nwait 100\nkey Space\nwait 100\nkey Alt-F1\n"
                                          "wait 100\nkey Esc\nwait 100\nquit\n");
    EXPECT_NE(run.result.exitCode, zv::kFatalExitCode) << run.standardError;
    if (slot == 100) {
      // An entry of the table that is no article: not recalled, and written back as it was read.
      EXPECT_EQ(run.standardError, "");
      EXPECT_EQ(zvtest::ReadBytes(dir / "ZV17.KJL"), kjl);
    } else {
      // No entry, or none the table has, with a line: never written by the program, so damaged.
      EXPECT_NE(run.standardError.find("ZV17.KJL in "), std::string::npos) << run.standardError;
      EXPECT_EQ(zvtest::ReadBytes(dir / "ZV17.KJL.damaged"), kjl);
      EXPECT_EQ(zvtest::ReadBytes(dir / "ZV17.KJL"), Bytes(50, 0));
    }
  }
}

// A charset the menu offers but the archive lacks is the archive's fault: the run ends with the
// member named. (A number it does not offer is damage: DamagedSettings.)
TEST(BadTextConfig, ACharsetMissingFromTheArchiveEndsTheRun) {
  zvtest::TempDir dir;
  zvtest::WriteBytes(dir / "ZV17.DAT", zvdat::BuildArchive({{"ZVCHARS3.DAT", Bytes(4096, 0x55)}}));
  zv::TextSettings s;
  zv::DefaultTextSettings(s);
  s.vgaMode = 0;  // no title picture
  s.charsetNumber = 4;
  Bytes file = zvtr::ConfigBytes(s);
  zvtest::WriteBytes(dir / "ZV17B.CFG", file);
  zv::HeadlessRun run =
      zv::RunHeadless(zv::Zv17bMain, In(dir),
                      "wait 50\n" + zvtr::PathTo(10) + zvtr::Choose(85) + "wait 50\nkey Esc\nkey Esc\nwait 50\n");
  EXPECT_EQ(run.result.exitCode, zv::kFatalExitCode);
  EXPECT_EQ(run.standardError, "zv17b: member ZVCHARS4.DAT missing from ZV17.DAT\n");
  EXPECT_EQ(zvtest::ReadBytes(dir / "ZV17B.CFG"), file);
}
