// VGM logs of the card: the writer's header, GD3 tag and loop point, the reader's round trip,
// and zvdat vgm and zvdat opl on the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "music/amd_module.h"
#include "test_support.h"
#include "zvdat/lib/amd_render.h"
#include "zvdat/lib/amd_writer.h"
#include "zvdat/lib/archive_file.h"
#include "zvdat/lib/vgm.h"

namespace zvdat {
namespace {

uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// One pattern of two notes at speed 6: it wraps after 64 rows of 6 ticks at 50 Hz.
std::vector<uint8_t> WrappingSong() {
  AmdSong song;
  song.title = "Kis dal";
  song.composer = "Teszt";
  song.instruments = {{"organ", {0x21, 0x10, 0xF0, 0x44, 0x00, 0x21, 0x08, 0xF0, 0x44, 0x00, 0x01}}};
  song.order = {0};
  song.patterns = {{}};
  std::array<std::optional<AmdRow>, 64> rows{};
  rows[0] = AmdRow{10, 4, 1, 0, 0};
  rows[32] = AmdRow{5, 4, 1, 0, 0};
  song.tracks = {{0, EncodeTrack(rows)}};
  return BuildAmd(song);
}

// A song rendered as zvdat vgm renders it, its writes also kept apart.
struct Rendered {
  std::vector<zv::opl2::LoggedWrite> writes;
  uint64_t wrap = 0, length = 0;
  VgmWriter vgm;
};

void Render(Rendered& r, const std::vector<uint8_t>& module, double seconds) {
  RenderAmd(module, seconds, [&](std::span<const int16_t> s) { r.length += s.size(); },
            {[&](uint64_t s, uint8_t reg, uint8_t v) {
               r.writes.push_back({s, reg, v});
               r.vgm.Write(s, reg, v);
             },
             [&](uint64_t s) {
               r.wrap = s;
               r.vgm.MarkLoop(s);
             }});
}

TEST(Vgm, HeaderTagLoopAndRoundTrip) {
  Rendered song;
  Render(song, WrappingSong(), 10);
  ASSERT_GT(song.writes.size(), 20u);
  EXPECT_NEAR(static_cast<double>(song.wrap) / zv::opl2::kSampleRate, 7.68 + 0.12, 0.05);  // 384 ticks and the start
  VgmTags tags{"Kis dal – első", "Teszt Elek"};
  std::vector<uint8_t> file = song.vgm.Finish(song.length, tags);

  // Header: ident, EOF offset, version 1.51, total samples, loop, data at 0x80, YM3812 clock.
  ASSERT_GE(file.size(), 0x80u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "Vgm ");
  EXPECT_EQ(Get32(file, 0x04), file.size() - 4);
  EXPECT_EQ(Get32(file, 0x08), 0x151u);
  EXPECT_EQ(Get32(file, 0x18), VgmSampleOf(song.length));
  EXPECT_EQ(Get32(file, 0x18), 441000u);
  EXPECT_EQ(Get32(file, 0x34) + 0x34, 0x80u);
  EXPECT_EQ(Get32(file, 0x50), 3'579'545u);
  // The loop offset points at the first write of the wrap, and the loop lasts to the end.
  uint32_t loop = Get32(file, 0x1C) + 0x1C;
  ASSERT_LT(loop, file.size());
  EXPECT_EQ(file[loop], 0x5A);
  // GD3 after the data, UTF-16 strings.
  uint32_t gd3 = Get32(file, 0x14) + 0x14;
  EXPECT_EQ(std::string(file.begin() + gd3, file.begin() + gd3 + 4), "Gd3 ");
  EXPECT_EQ(Get32(file, gd3 + 4), 0x100u);
  EXPECT_EQ(gd3 + 12 + Get32(file, gd3 + 8), file.size());

  VgmFile back = ReadVgm(file);
  EXPECT_EQ(back.ym3812Clock, 3'579'545u);
  EXPECT_EQ(back.tags.title, tags.title);
  EXPECT_EQ(back.tags.composer, tags.composer);
  EXPECT_EQ(back.tags.game, "Zentravolia 17");
  ASSERT_TRUE(back.looped);
  EXPECT_LE(back.loopChipSample - song.wrap + 1, 2u);  // within a sample
  EXPECT_EQ(Get32(file, 0x20), Get32(file, 0x18) - VgmSampleOf(song.wrap));
  // The loop starts with the wrap's first write.
  auto first = std::find_if(song.writes.begin(), song.writes.end(), [&](const auto& w) { return w.sample >= song.wrap; });
  ASSERT_NE(first, song.writes.end());
  EXPECT_EQ(file[loop + 1], first->reg);
  EXPECT_EQ(file[loop + 2], first->value);
  // Every write, in order, each within one chip sample of its time.
  ASSERT_EQ(back.log.writes.size(), song.writes.size());
  for (size_t i = 0; i < song.writes.size(); ++i) {
    const auto& a = song.writes[i];
    const auto& b = back.log.writes[i];
    ASSERT_EQ(b.reg, a.reg) << i;
    ASSERT_EQ(b.value, a.value) << i;
    ASSERT_LE(b.sample > a.sample ? b.sample - a.sample : a.sample - b.sample, 1u) << i;
  }
  EXPECT_NEAR(static_cast<double>(back.log.lengthSamples), static_cast<double>(song.length), 1);
}

TEST(Vgm, BadFilesAreRefused) {
  std::vector<uint8_t> file = VgmWriter{}.Finish(100, {});
  std::vector<uint8_t> noChip = file;
  noChip[0x50] = noChip[0x51] = noChip[0x52] = noChip[0x53] = 0;
  EXPECT_THROW(ReadVgm(noChip), VgmError);
  EXPECT_THROW(ReadVgm(std::vector<uint8_t>{'R', 'I', 'F', 'F'}), VgmError);
  std::vector<uint8_t> cut(file.begin(), file.begin() + 0x80);
  cut.push_back(0x5A);  // a write without its bytes
  EXPECT_THROW(ReadVgm(cut), VgmError);
}

std::string Tool() { return std::string(ZV_BUILD_DIR) + "/tools/zvdat/zvdat"; }

// zvdat vgm on one of the issue's songs names it as the jukebox does; zvdat opl plays the file.
TEST(Vgm, ZvdatVgmOfAnIssueSongAndZvdatOplOfTheFile) {
  const std::filesystem::path archive = std::filesystem::path(ZV_BUILD_DIR) / "issue" / "ZV17.DAT";
  if (!std::filesystem::exists(archive)) GTEST_SKIP() << archive << " is not built";
  auto listing = ReadArchive(archive);
  const auto* member = listing.Find("DANGERM.AMD");
  if (!member) GTEST_SKIP() << "no DANGERM.AMD in the built issue";
  zvtest::TempDir dir;
  zvtest::WriteBytes(dir / "DANGERM.AMD", listing.MemberBytes(*member));
  std::string run = Tool() + " vgm '" + (dir / "DANGERM.AMD").string() + "' 5 '" + (dir / "d.vgm").string() + "' >/dev/null";
  ASSERT_EQ(std::system(run.c_str()), 0) << run;
  VgmFile f = ReadVgm(zvtest::ReadBytes(dir / "d.vgm"));
  EXPECT_EQ(f.tags.title, "Dangerous Mission");
  EXPECT_EQ(f.tags.composer, "Dob");
  EXPECT_EQ(f.tags.game, "Zentravolia 17");
  // The same render as zvdat wav: the same writes.
  Rendered song;
  Render(song, listing.MemberBytes(*member), 5);
  ASSERT_EQ(f.log.writes.size(), song.writes.size());
  std::string play = Tool() + " opl '" + (dir / "d.vgm").string() + "' '" + (dir / "d.wav").string() + "' >/dev/null";
  ASSERT_EQ(std::system(play.c_str()), 0) << play;
  EXPECT_EQ(zvtest::ReadBytes(dir / "d.wav").size(), 44 + 2 * f.log.lengthSamples);
  std::string bad = Tool() + " vgm '" + (dir / "DANGERM.AMD").string() + "' 0 '" + (dir / "e.vgm").string() + "' 2>/dev/null";
  EXPECT_NE(std::system(bad.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "e.vgm"));
}

}  // namespace
}  // namespace zvdat
