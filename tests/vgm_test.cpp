// VGM logs of the card: the writer's header, GD3 tag and loop point, the reader's round trip,
// and zvdat vgm and zvdat opl on the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/vgm.h"
#include "music/amd_module.h"
#include "test_support.h"
#include "zvdat/lib/amd_render.h"
#include "zvdat/lib/amd_writer.h"
#include "zvdat/lib/archive_file.h"
#include "zvdat/lib/song_vgm.h"

namespace zvdat {
namespace {

uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The first command at or after `at` that is not a wait (the row's tick may fall a sample
// before its first write is heard).
uint32_t PastWaits(const std::vector<uint8_t>& b, uint32_t at) {
  while (at < b.size() && ((b[at] & 0xF0) == 0x70 || b[at] == 0x61 || b[at] == 0x62 || b[at] == 0x63))
    at += b[at] == 0x61 ? 3 : 1;
  return at;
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
  zv::VgmWriter vgm;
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
  zv::VgmTags tags{"Kis dal – első", "Teszt Elek \U0001F3B5"};  // a character beyond the BMP: a surrogate pair
  std::vector<uint8_t> file = song.vgm.Finish(song.length, tags);

  // Header: ident, EOF offset, version 1.51, total samples, loop, data at 0x80, YM3812 clock.
  ASSERT_GE(file.size(), 0x80u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "Vgm ");
  EXPECT_EQ(Get32(file, 0x04), file.size() - 4);
  EXPECT_EQ(Get32(file, 0x08), 0x151u);
  EXPECT_EQ(Get32(file, 0x18), zv::VgmSampleOf(song.length));
  EXPECT_EQ(Get32(file, 0x18), 441000u);
  EXPECT_EQ(Get32(file, 0x34) + 0x34, 0x80u);
  EXPECT_EQ(Get32(file, 0x50), 3'579'545u);
  // The loop offset points at the first write of the wrap, and the loop lasts to the end.
  uint32_t loop = PastWaits(file, Get32(file, 0x1C) + 0x1C);
  ASSERT_LT(loop, file.size());
  EXPECT_EQ(file[loop], 0x5A);
  // GD3 after the data, UTF-16 strings.
  uint32_t gd3 = Get32(file, 0x14) + 0x14;
  EXPECT_EQ(std::string(file.begin() + gd3, file.begin() + gd3 + 4), "Gd3 ");
  EXPECT_EQ(Get32(file, gd3 + 4), 0x100u);
  EXPECT_EQ(gd3 + 12 + Get32(file, gd3 + 8), file.size());

  zv::VgmFile back = zv::ReadVgm(file);
  EXPECT_EQ(back.ym3812Clock, 3'579'545u);
  EXPECT_EQ(back.tags.title, tags.title);
  EXPECT_EQ(back.tags.composer, tags.composer);
  EXPECT_EQ(back.tags.game, "Zentravolia 17");
  ASSERT_TRUE(back.looped);
  EXPECT_LE(back.loopChipSample - song.wrap + 1, 2u);  // within a sample
  EXPECT_EQ(Get32(file, 0x20), Get32(file, 0x18) - zv::VgmSampleOf(song.wrap));
  // The loop starts with the wrap's first write.
  auto first =
      std::find_if(song.writes.begin(), song.writes.end(), [&](const auto& w) { return w.sample >= song.wrap; });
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
  std::vector<uint8_t> file = zv::VgmWriter{}.Finish(100, {});
  std::vector<uint8_t> noChip = file;
  noChip[0x50] = noChip[0x51] = noChip[0x52] = noChip[0x53] = 0;
  EXPECT_THROW(zv::ReadVgm(noChip), zv::VgmError);
  EXPECT_THROW(zv::ReadVgm(std::vector<uint8_t>{'R', 'I', 'F', 'F'}), zv::VgmError);
  std::vector<uint8_t> cut(file.begin(), file.begin() + 0x80);
  cut.push_back(0x5A);  // a write without its bytes
  EXPECT_THROW(zv::ReadVgm(cut), zv::VgmError);
}

std::string Tool() { return std::string(ZV_BUILD_DIR) + "/tools/zvdat/zvdat"; }

// zvdat vgm on one of the issue's songs names it as the jukebox does; zvdat opl plays the file.
TEST(Vgm, ZvdatVgmOfAnIssueSongAndZvdatOplOfTheFile) {
  const std::filesystem::path archive = std::filesystem::path(ZV_BUILD_DIR) / "issue" / "ZV17.DAT";
  ASSERT_TRUE(std::filesystem::exists(archive)) << archive << " is missing (the build makes it: target issue_dat)";
  auto listing = ReadArchive(archive);
  const auto* member = listing.Find("DANGERM.AMD");
  ASSERT_NE(member, nullptr) << "no DANGERM.AMD in the built issue";
  zvtest::TempDir dir;
  zvtest::WriteBytes(dir / "DANGERM.AMD", listing.MemberBytes(*member));
  std::string run =
      Tool() + " vgm '" + (dir / "DANGERM.AMD").string() + "' 5 '" + (dir / "d.vgm").string() + "' >/dev/null";
  ASSERT_EQ(std::system(run.c_str()), 0) << run;
  zv::VgmFile f = zv::ReadVgm(zvtest::ReadBytes(dir / "d.vgm"));
  EXPECT_EQ(f.tags.title, "Dangerous Mission");
  EXPECT_EQ(f.tags.composer, "Dob");
  EXPECT_EQ(f.tags.game, "Zentravolia 17");
  // The same render as zvdat wav, to the end of the song's first pass: the same writes.
  Rendered song;
  Render(song, listing.MemberBytes(*member), static_cast<double>(f.log.lengthSamples) / zv::opl2::kSampleRate + 1);
  EXPECT_GT(f.log.lengthSamples, 60u * zv::opl2::kSampleRate);
  EXPECT_EQ(f.log.writes.size(),
            static_cast<size_t>(std::count_if(song.writes.begin(), song.writes.end(),
                                              [&](const auto& w) { return w.sample < f.log.lengthSamples; })));
  std::string play = Tool() + " opl '" + (dir / "d.vgm").string() + "' '" + (dir / "d.wav").string() + "' >/dev/null";
  ASSERT_EQ(std::system(play.c_str()), 0) << play;
  EXPECT_EQ(zvtest::ReadBytes(dir / "d.wav").size(), 44 + 2 * f.log.lengthSamples);
  std::string bad =
      Tool() + " vgm '" + (dir / "DANGERM.AMD").string() + "' 0 '" + (dir / "e.vgm").string() + "' 2>/dev/null";
  EXPECT_NE(std::system(bad.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "e.vgm"));
}

// Pattern 0 once, then pattern 1 for ever: a position jump at its last row goes back to it.
std::vector<uint8_t> SongWithAnIntro() {
  AmdSong song;
  song.instruments = {{"organ", {0x21, 0x10, 0xF0, 0x44, 0x00, 0x21, 0x08, 0xF0, 0x44, 0x00, 0x01}}};
  song.order = {0, 1};
  std::array<uint16_t, zv::amd::kChannels> first{}, second{};
  first.fill(2), second.fill(2);
  first[0] = 0, second[0] = 1;
  song.patterns = {first, second};
  std::array<std::optional<AmdRow>, 64> intro{}, loop{}, none{};
  intro[0] = AmdRow{1, 4, 1, 0, 0};
  intro[40] = AmdRow{3, 4, 1, 0, 0};
  loop[0] = AmdRow{10, 4, 1, 0, 0};
  loop[32] = AmdRow{5, 4, 1, 0, 0};
  loop[63] = AmdRow{0, 0, 0, 5, 1};
  song.tracks = {{0, EncodeTrack(intro)}, {1, EncodeTrack(loop)}, {2, EncodeTrack(none)}};
  return BuildAmd(song);
}

// The writes heard in [from, to), with times from `from`.
std::vector<zv::opl2::LoggedWrite> Between(const std::vector<zv::opl2::LoggedWrite>& writes, uint64_t from,
                                           uint64_t to) {
  std::vector<zv::opl2::LoggedWrite> out;
  for (const auto& w : writes)
    if (w.sample >= from && w.sample < to) out.push_back({w.sample - from, w.reg, w.value});
  return out;
}

// zvdat vgm's file ends where the song wraps and loops the pass that wraps there: a player that
// loops it hears what the reader plays after it, write for write. Shorter than the first pass,
// the file is the first pass.
TEST(Vgm, TheFileEndsAtAWrapAndLoopsItsLastPass) {
  // The rows as the reader plays them: wraps, and where each pass starts.
  struct Song {
    std::vector<uint8_t> module;
    std::vector<uint64_t> wraps;
    uint64_t firstRow = 0, returnsTo = 0;  // where pass 1 starts, and the row it wraps back to
    std::vector<zv::opl2::LoggedWrite> writes;
  };
  auto play = [](std::vector<uint8_t> module, int jumpBackTo) {
    Song s{std::move(module), {}, 0, 0, {}};
    int last = -1;
    bool firstOfTarget = true;
    AmdRenderObserver o;
    o.write = [&](uint64_t at, uint8_t reg, uint8_t v) { s.writes.push_back({at, reg, v}); };
    o.row = [&](uint64_t at, int position, int row) {
      int key = position << 8 | row;
      if (last < 0) s.firstRow = at;
      if (key == jumpBackTo << 8 && firstOfTarget) s.returnsTo = at, firstOfTarget = false;
      if (last >= 0 && key <= last) s.wraps.push_back(at);
      last = key;
    };
    RenderAmd(
        s.module, 60, [](std::span<const int16_t>) {}, o);
    return s;
  };
  const Song wrapping = play(WrappingSong(), 0), intro = play(SongWithAnIntro(), 1);
  ASSERT_GE(wrapping.wraps.size(), 5u);
  ASSERT_GE(intro.wraps.size(), 2u);
  EXPECT_NEAR(static_cast<double>(wrapping.wraps[0] - wrapping.firstRow) / zv::opl2::kSampleRate, 7.68, 0.01);
  EXPECT_NEAR(static_cast<double>(intro.wraps[0] - intro.returnsTo) / zv::opl2::kSampleRate, 7.68, 0.01);
  const double rate = zv::opl2::kSampleRate;
  auto at = [&](uint64_t sample) { return static_cast<double>(sample) / rate; };
  struct Case {
    const char* what;
    const Song& song;
    double seconds;
    size_t endsAtWrap;  // 1 = the first
    bool loopsFromFirstPass;
    const char* note;  // part of the line on standard error; "" none
  };
  const Case cases[] = {
      {"shorter than the first pass", wrapping, 3, 1, true, "the song first repeats at"},
      {"exactly the first pass", wrapping, std::round(at(wrapping.wraps[0]) * 100) / 100, 1, true, ""},
      {"two passes and a half", wrapping, at(wrapping.wraps[1]) + 3.8, 2, false, "rendered 2 passes"},
      {"exactly four passes", wrapping, std::round(at(wrapping.wraps[3]) * 100) / 100, 4, false, ""},
      {"an intro, shorter than its first pass", intro, 1, 1, true, "the song first repeats at"},
      {"an intro and three passes", intro, at(intro.wraps[2]) + 1, 3, false, "rendered 3 passes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SongVgm v = RenderSongVgm(c.song.module, c.seconds, {"T", "C"});
    const uint64_t end = c.song.wraps[c.endsAtWrap - 1];
    const uint64_t from = c.loopsFromFirstPass ? (&c.song == &intro ? c.song.returnsTo : c.song.firstRow)
                                               : c.song.wraps[c.endsAtWrap - 2];
    EXPECT_EQ(v.lengthSamples, end);
    ASSERT_TRUE(v.looped);
    EXPECT_EQ(v.loopFrom, from);
    EXPECT_EQ(v.passes, static_cast<int>(c.endsAtWrap));
    if (*c.note) EXPECT_NE(v.note.find(c.note), std::string::npos) << v.note;
    else EXPECT_EQ(v.note, "");

    // The header: length, loop offset and loop length, as a player reads them.
    const std::vector<uint8_t>& f = v.file;
    EXPECT_EQ(Get32(f, 0x18), zv::VgmSampleOf(end));
    EXPECT_EQ(Get32(f, 0x20), zv::VgmSampleOf(end) - zv::VgmSampleOf(from));
    const uint32_t loop = PastWaits(f, Get32(f, 0x1C) + 0x1C);
    const uint32_t gd3 = Get32(f, 0x14) + 0x14;
    ASSERT_LT(loop, gd3);
    EXPECT_EQ(f[gd3 - 1], 0x66);  // the data ends before the tag
    // The loop's first command is the first write of its row.
    auto first =
        std::find_if(c.song.writes.begin(), c.song.writes.end(), [&](const auto& w) { return w.sample >= from; });
    ASSERT_NE(first, c.song.writes.end());
    EXPECT_EQ(f[loop], 0x5A);
    EXPECT_EQ(f[loop + 1], first->reg);
    EXPECT_EQ(f[loop + 2], first->value);

    // Looped once, the file plays what the reader plays after its end.
    zv::VgmFile back = zv::ReadVgm(f);
    ASSERT_TRUE(back.looped);
    EXPECT_LE(back.loopChipSample > from ? back.loopChipSample - from : from - back.loopChipSample, 1u);
    auto looped = Between(back.log.writes, back.loopChipSample, back.log.lengthSamples + 1);
    auto after = Between(c.song.writes, end, end + (end - from));
    ASSERT_EQ(looped.size(), after.size());
    for (size_t i = 0; i < looped.size(); ++i) {
      ASSERT_EQ(looped[i].reg, after[i].reg) << i;
      ASSERT_EQ(looped[i].value, after[i].value) << i;
      ASSERT_LE(
          looped[i].sample > after[i].sample ? looped[i].sample - after[i].sample : after[i].sample - looped[i].sample,
          2u)
          << i;
    }
  }
}

// On the command line: the stretch to the first pass is said in one line on standard error.
TEST(Vgm, ZvdatVgmSaysWhenItRendersMoreOrLessThanAsked) {
  zvtest::TempDir dir;
  zvtest::WriteBytes(dir / "DAL.AMD", WrappingSong());
  struct Case {
    const char* seconds;
    const char* said;  // standard error
  };
  for (const Case& c :
       {Case{"3", "zvdat vgm: the song first repeats at 7.8"}, Case{"20", "zvdat vgm: rendered 2 passes, to 15.4"}}) {
    SCOPED_TRACE(c.seconds);
    std::string run = Tool() + " vgm '" + (dir / "DAL.AMD").string() + "' " + c.seconds + " '" +
                      (dir / "d.vgm").string() + "' >/dev/null 2>'" + (dir / "err.txt").string() + "'";
    ASSERT_EQ(std::system(run.c_str()), 0) << run;
    auto err = zvtest::ReadBytes(dir / "err.txt");
    std::string said(err.begin(), err.end());
    EXPECT_EQ(said.rfind(c.said, 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(zv::ReadVgm(zvtest::ReadBytes(dir / "d.vgm")).looped);
  }
}

}  // namespace
}  // namespace zvdat
