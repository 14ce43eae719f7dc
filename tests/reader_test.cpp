// The graphical reader run whole through the headless host, against a small archive built here.
#include <gtest/gtest.h>

#include <string>

#include "formats/pcx.h"
#include "host/headless/headless_host.h"
#include "pc/pc.h"
#include "reader/config.h"
#include "reader/fatal_exit.h"
#include "reader/memory_guard.h"
#include "reader/menu_frame.h"
#include "reader/startup.h"
#include "reader/zv17.h"
#include "reader/zv17_state.h"
#include "test_support.h"
#include "zvdat/lib/archive_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Every pixel has colour 1, and palette byte 3 is that colour's first component (3 * 1 + 0), so
// the picture is one flat colour that differs from colour 0.
Bytes TinyPcx(int w, int h) {
  zvdat::PcxImage image;
  image.width = w;
  image.height = h;
  image.pixels.assign(static_cast<size_t>(w) * h, 1);
  image.palette[3] = 255;
  return zvdat::WritePcx(image);
}

// The first 768 bytes, the size of a palette of 256 triples, count 0 to 63 over and over (byte 63
// is 63, byte 64 is 0 again), which keeps them in the range of a VGA colour component. The rest
// stays zero.
Bytes Things() {
  Bytes b(zv::kThingsBytes, 0);
  for (int i = 0; i < 768; ++i) b[i] = static_cast<uint8_t>(i % 64);
  return b;
}

// A reader's directory: the archive, and optionally a ZV17.CFG.
struct Issue {
  zvtest::TempDir dir;
  // Without things the archive is valid but lacks ZVTHINGS.DAT, which gives the missing member
  // case its failure.
  explicit Issue(bool withThings = true) {
    std::vector<zvdat::Member> members = {
        {"ZVCHARS2.DAT", Bytes(zv::kFontTableBytes, 0xFF)},
        {"ZV17_1.PCX", TinyPcx(640, 400)},
        {"ZV17LG12.PCX", TinyPcx(640, 480)},
        {"U6.PCX", TinyPcx(320, 200)},
    };
    if (withThings) members.push_back({"ZVTHINGS.DAT", Things()});
    zvtest::WriteBytes(dir / "ZV17.DAT", zvdat::BuildArchive(members));
  }
  // The seed decides the title picture, so it is fixed here to make each run repeatable; SeedFor
  // finds the seed for a given picture.
  zv::PcOptions Options(uint32_t seed = 1) const {
    zv::PcOptions o;
    o.dosDirectory = dir.path();
    o.adlib = false;
    o.clockSeed = seed;
    return o;
  }
  Bytes Config() const { return zvtest::ReadBytes(dir / "ZV17.CFG"); }
  bool HasConfig() const { return std::filesystem::exists(dir / "ZV17.CFG"); }
};

// A seed whose first Random(100) + 1 is r.
uint32_t SeedFor(int r) {
  // Tries seeds from 0 upwards, each with a fresh generator. There is no other way out of the
  // loop, so r must lie in 1 to 100.
  for (uint32_t seed = 0;; ++seed) {
    zv::RandomGenerator g{seed};
    if (g.Random(100) + 1 == r) return seed;
  }
}

// Space leaves the title for the menu, then Esc and Enter end the program. The waits let each
// screen come up before the next key.
constexpr const char* kLeave = "wait 200\nkey Space\nwait 200\nkey Esc\nwait 200\nkey Enter\nwait 200\n";

std::string Hint() { return "Ha ez a program nem vagy rosszul fut, akkor próbáld a ZV17B.EXE-t!"; }

TEST(ReaderStartUp, DefaultsWrittenOnExitAsExactly75Bytes) {
  Issue issue;
  auto run = zv::RunHeadless(zv::Zv17Main, issue.Options(), kLeave);
  EXPECT_EQ(run.result.exitCode, 0);
  // Position 0, not just anywhere: the hint must be the first thing on the console.
  EXPECT_EQ(run.console.find(Hint()), 0u) << run.console;
  EXPECT_NE(run.console.find("Exiting..."), std::string::npos);
  Bytes expected(75, 0);
  // 25 bytes; the other 50 stay zero. Bytes 10 to 18 are the unused colours, zero by default.
  Bytes head = {2, 1, 2, 3, 10, 0, 10, 40, 0, 25, 0, 0, 0, 0, 0, 0, 0, 0, 0, 60, 50, 20, 20, 35, 55};
  std::copy(head.begin(), head.end(), expected.begin());
  EXPECT_EQ(issue.Config(), expected);
}

TEST(ReaderStartUp, UnusedColoursOfAnExistingFileKept) {
  Issue issue;
  Bytes cfg(75, 0);
  cfg[0] = 2;
  cfg[1] = 1, cfg[2] = 2, cfg[3] = 3;
  // Each byte holds its own index, so a byte that is shifted or reset to the default zero shows up
  // in the comparison below.
  for (int i = 10; i <= 18; ++i) cfg[i] = static_cast<uint8_t>(i);
  zvtest::WriteBytes(issue.dir / "ZV17.CFG", cfg);
  zv::RunHeadless(zv::Zv17Main, issue.Options(), kLeave);
  Bytes out = issue.Config();
  ASSERT_EQ(out.size(), 75u);
  for (int i = 10; i <= 18; ++i) EXPECT_EQ(out[i], i);
}

TEST(ReaderStartUp, FatalPathsFailAndWriteNoConfig) {
  struct Case {
    const char* name;
    // Each case takes away just one of these; a null message means only the exit code, the hint
    // and the absent settings file are checked.
    bool mouse, vesa, things;
    const char* message;
  };
  const Case cases[] = {
      {"no mouse", false, true, true, "Neked nincs is egered! Nélküle sajnos..."},
      {"no VBE", true, false, true, "Tényleg nem megy VESA-s kártya nélkül..."},
      {"missing member", true, true, false, nullptr},
  };
  for (const Case& c : cases) {
    Issue issue(c.things);
    zv::PcOptions o = issue.Options(SeedFor(81));  // U6: a picture the VGA can show
    o.mouse = c.mouse;
    o.vesa = c.vesa;
    auto run = zv::RunHeadless(zv::Zv17Main, o, kLeave);
    EXPECT_EQ(run.result.exitCode, zv::kFatalExitCode) << c.name << run.result.endedByHost << run.console;
    EXPECT_EQ(run.console.find(Hint()), 0u) << c.name;
    if (c.message) {
      EXPECT_NE(run.console.find(c.message), std::string::npos) << c.name << run.console;
    }
    EXPECT_FALSE(issue.HasConfig()) << c.name;
  }
}

TEST(ReaderStartUp, MissingArchiveFails) {
  zvtest::TempDir dir;
  zv::PcOptions o;
  o.dosDirectory = dir.path();
  auto run = zv::RunHeadless(zv::Zv17Main, o, kLeave);
  EXPECT_EQ(run.result.exitCode, zv::kFatalExitCode);
  EXPECT_FALSE(std::filesystem::exists(dir / "ZV17.CFG"));
}

TEST(ReaderStartUp, TitlePictureFollowsTheRandomValue) {
  // Both ends of each range: 1 to 40, 41 to 80 and 81 to 100.
  const std::pair<int, const char*> cases[] = {{1, "ZV17_1.PCX"},    {40, "ZV17_1.PCX"}, {41, "ZV17LG12.PCX"},
                                               {80, "ZV17LG12.PCX"}, {81, "U6.PCX"},     {100, "U6.PCX"}};
  for (auto [r, name] : cases) EXPECT_EQ(zv::TitlePicture(r), name) << r;
  // The title's mode shows in the screenshot's size: 640x400, 640x480, 320x200.
  const std::pair<int, std::pair<int, int>> sizes[] = {
      {40, {640, 400}}, {41, {640, 480}}, {80, {640, 480}}, {81, {320, 200}}};
  for (auto [r, size] : sizes) {
    Issue issue;
    auto shot = issue.dir / "t.png";
    auto run =
        zv::RunHeadless(zv::Zv17Main, issue.Options(SeedFor(r)), "wait 200\nshot " + shot.string() + "\n" + kLeave);
    EXPECT_EQ(run.result.exitCode, 0) << r;
    Bytes png = zvtest::ReadBytes(shot);
    ASSERT_GT(png.size(), 24u) << r;
    // A PNG starts with an 8-byte signature and the 8-byte length and type of its IHDR chunk, so
    // the width is at byte 16 and the height at byte 20, high byte first: 0, 0, 2, 128 is 2 * 256
    // + 128 = 640.
    int w = png[16] << 24 | png[17] << 16 | png[18] << 8 | png[19];
    int h = png[20] << 24 | png[21] << 16 | png[22] << 8 | png[23];
    EXPECT_EQ(w, size.first) << r;
    EXPECT_EQ(h, size.second) << r;
  }
}

TEST(ReaderConfig, FailedSaveKeepsTheOldFile) {
  zvtest::TempDir dir;
  Bytes old(75, 7);
  zvtest::WriteBytes(dir / "ZV17.CFG", old);
  zv::PcOptions o;
  o.dosDirectory = dir.path();
  zv::Pc pc(o);
  // The disk fills after 10 bytes, well short of the 75 a whole file takes, so the save breaks off
  // midway.
  pc.dos.Faults().bytesBeforeDiskFull = 10;
  zv::Config config;
  std::array<uint8_t, 768> palette{};
  zv::WriteConfig(pc, config, palette);
  EXPECT_EQ(zvtest::ReadBytes(dir / "ZV17.CFG"), old);
  // The temporary file must not be left behind either.
  EXPECT_FALSE(std::filesystem::exists(dir / "ZV17.$$$"));
}

TEST(ReaderConfig, OrderBytesAndComponentsMadeHarmless) {
  zv::Config c;
  const uint8_t triple[3] = {10, 20, 99};
  // Entries count from 1: position 0 takes the third component, 99, cut to 63, and position 2
  // takes the first, 10.
  c.channelOrder = {3, 2, 1};
  EXPECT_EQ(zv::OrderedComponent(c, triple, 0), 63);
  EXPECT_EQ(zv::OrderedComponent(c, triple, 2), 10);
  // 0 and 200 name no component, so positions 0 and 1 fall back to their own, 10 and 20; the valid
  // 1 still sends the first component to position 2.
  c.channelOrder = {0, 200, 1};
  EXPECT_EQ(zv::OrderedComponent(c, triple, 0), 10);
  EXPECT_EQ(zv::OrderedComponent(c, triple, 1), 20);
  EXPECT_EQ(zv::OrderedComponent(c, triple, 2), 10);
}

TEST(ReaderMemoryGuard, LargestBlockFitsOneByteMoreEnds) {
  zv::Pc pc;
  uint32_t max = pc.heap.MaxAvail();
  uint8_t* block = zv::AllocGuarded(pc, {}, max);
  EXPECT_NE(block, nullptr);
  // Given back so that the second request meets the same free heap and fails for its one extra
  // byte, not because the block is still taken.
  pc.heap.Free(block, max);
  bool shutDown = false;
  try {
    zv::AllocGuarded(
        pc, [&] { shutDown = true; }, max + 1);
    ADD_FAILURE() << "no halt";
  } catch (const zv::HaltException& halt) {
    EXPECT_EQ(halt.code, zv::kOutOfMemoryExitCode);
  }
  // The callback has to run before the halt, as nothing after the failed request is reached.
  EXPECT_TRUE(shutDown);
  EXPECT_NE(pc.console.Transcript().find("Nincs elég memória a ZV biztonságos futtatásához."), std::string::npos);
}

TEST(ReaderMenu, Menu8Geometry) {
  zv::Pc pc;
  zv::Zv17 z(pc);
  zv::BuildContentTable(z.content);
  zv::MenuLayout layout = zv::LayoutMenu(z.content, 8);
  ASSERT_EQ(layout.rows, 14);
  EXPECT_EQ(layout.margin, 16);
  EXPECT_EQ(layout.RowTop(1), 88);
  // Rows are 16 pixels high: the 14th starts at 88 + 13 * 16 = 296 and ends at 311, which leaves
  // 88 lines below it on a 400-line screen, as many as above the first.
  EXPECT_EQ(layout.RowTop(layout.rows) + 15, 311);
}

}  // namespace
