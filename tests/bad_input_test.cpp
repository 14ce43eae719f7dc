// Damaged and hostile inputs of ZV17 and of the parts both readers share: the archive, the
// pictures, the songs, the settings file. Each case of docs/bad-input.md has its test here or
// in bad_input_text_test.cpp; all of them also run under the sanitizers in CI.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "bad_input_fixture.h"
#include "gfx/mouse.h"
#include "gfx/pcx_picture.h"
#include "music/amd_module.h"
#include "music/song_player.h"
#include "reader/config.h"
#include "reader/inline_picture.h"
#include "reader/inline_picture_loader.h"
#include "reader/zv17_parts.h"
#include "reader_fixture.h"
#include "zvdat/lib/amd_writer.h"

namespace {

using zvtest::Bytes;
using namespace zvtest::bad;

// Writes the bytes as ZV17.DAT in dir and opens them on a Pc that is gone when the call returns. A
// test that goes on to read members makes its own Pc over the same directory, so dir must outlive
// both.
zv::Archive Open(const zvtest::TempDir& dir, const Bytes& bytes, zv::ArchiveStatus expected = zv::ArchiveStatus::Ok) {
  zvtest::WriteBytes(dir / "ZV17.DAT", bytes);
  zv::PcOptions o;
  o.dosDirectory = dir.path();
  zv::Pc pc(o);
  zv::Archive archive;
  // EXPECT, since an ASSERT cannot be used in a function that returns a value: on a wrong status
  // the archive is still returned and the caller's checks run.
  EXPECT_EQ(zv::OpenArchive(pc, archive), expected);
  return archive;
}

}  // namespace

TEST(BadArchive, DirectoryCountsAndEntriesAreBounded) {
  struct Case {
    const char* what;
    uint16_t count;
    int written;  // entries the file holds
    // What the opened archive reports: 101 and 32,767 are cut to 100, 0xFFFF is read as signed and
    // stays -1, and 5 stays 5 although only two entries are in the file.
    int entryCount;
    int named;  // entries 1..named have a name, the rest are empty
  } cases[] = {
      {"count 0", 0, 3, 0, 0},
      {"negative count", 0xFFFF, 3, -1, 0},
      {"count 101", 101, 101, 100, 100},
      {"count 32,767", 32767, 3, 100, 3},
      {"directory beyond the end of the file", 5, 2, 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zvtest::TempDir dir;
    zv::Archive a = Open(dir, RawArchive(c.count, Numbered(c.written)));
    EXPECT_EQ(a.entryCount, c.entryCount);
    // Entries are numbered from 1. The loop runs over the whole table, not just up to entryCount,
    // so slots that were never filled must be empty too.
    for (int i = 1; i <= zv::kMaxArchiveEntries; ++i) {
      EXPECT_EQ(a.directory[i].name.empty(), i > c.named) << i;
      // The cast makes the addition unsigned, so a large offset and length cannot overflow a
      // signed int before the comparison.
      EXPECT_LE(static_cast<uint32_t>(a.directory[i].offset) + a.directory[i].length, a.fileSize);
    }
    // With counts 0 and -1 the file still holds M1.DAT as its first entry, but the lookup must
    // give 0, not found: the count decides, not the bytes behind it.
    EXPECT_EQ(zv::FindMember(a, "M1.DAT"), c.named >= 1 && c.entryCount >= 1 ? 1 : 0);
  }
}

TEST(BadArchive, MemberBoundsAreCutToTheFileAndNamesTo12) {
  zvtest::TempDir dir;
  const size_t size = 2000;
  zv::Archive a = Open(dir, RawArchive(4,
                                       {{"FAR.DAT", 5000, 10},
                                        {"LONG.DAT", 1500, 0x7FFFFFFF},
                                        {"NEG.DAT", -7, -100},
                                        {"ABCDEFGHIJKL", 100, 10, 200}},
                                       size));
  // An offset of 5000 in a file of 2000 bytes is pulled back to the end, which leaves nothing for
  // the length.
  EXPECT_EQ(a.directory[1].offset, 2000);
  EXPECT_EQ(a.directory[1].length, 0);
  EXPECT_EQ(a.directory[2].offset, 1500);
  // 2000 - 1500 = 500. The stored length is the largest int32_t, so adding the offset to it would
  // overflow.
  EXPECT_EQ(a.directory[2].length, 500);
  // A negative offset and a negative length each become 0, so the member is empty.
  EXPECT_EQ(a.directory[3].offset, 0);
  EXPECT_EQ(a.directory[3].length, 0);
  // A length byte of 200 reads 12 name bytes: the name is never longer than a DOS name.
  EXPECT_EQ(a.directory[4].name.size(), 12u);
  EXPECT_EQ(a.directory[4].name.view(), "ABCDEFGHIJKL");

  // Reading a member through the reader's path stops at the file's end.
  zv::PcOptions o;
  o.dosDirectory = dir.path();
  zv::Pc pc(o);
  zv::Dos::Handle h = 0;
  // ASSERT, because the read below needs an open handle. The result is the entry's number in the
  // directory, and LONG.DAT is the second.
  ASSERT_EQ(zv::OpenMember(pc, a, h, "LONG.DAT"), 2);
  std::vector<uint8_t> buffer(4096);
  uint32_t got = 0;
  // Asks for 4096 bytes, more than the 500 that lie between the member's offset and the end of the
  // file.
  pc.dos.Read(h, buffer.data(), 4096, got);
  pc.dos.Close(h);
  EXPECT_EQ(got, 500u);
}

TEST(BadArchive, ProgramsSayWhatIsWrongAndFail) {
  struct Case {
    const char* what;
    Bytes bytes;
    // Needs to be only a part of the standard error, so the missing member's name can stay out of
    // it.
    std::string message;
  } cases[] = {
      {"wrong magic", Bytes{'Z', 'e', 'n', 't', 'r', 'a', 'v', 'o', 'l', 'i', 'a', ' ', '1', '6', '.', 0, 0},
       "ZV17.DAT is not a Zentravolia 17 archive"},
      {"shorter than its magic", Bytes{'Z', 'e', 'n'}, "ZV17.DAT is not a Zentravolia 17 archive"},
      {"count 0", RawArchive(0, {}), "missing from ZV17.DAT"},
      {"negative count", RawArchive(0x8000, Numbered(2)), "missing from ZV17.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zvtest::TempDir dir;
    zvtest::WriteBytes(dir / "ZV17.DAT", c.bytes);
    zv::PcOptions o;
    o.dosDirectory = dir.path();
    o.adlib = false;
    o.clockSeed = 1;
    zv::HeadlessRun run = zv::RunHeadless(zv::Zv17Main, o, "wait 200\n");
    EXPECT_EQ(run.result.exitCode, 1);
    // The program must give up by itself: had it still been waiting when the script's 200 ran out,
    // the host would have ended it.
    EXPECT_FALSE(run.result.endedByHost);
    EXPECT_NE(run.standardError.find(c.message), std::string::npos) << run.standardError;
    EXPECT_FALSE(std::filesystem::exists(dir / "ZV17.CFG"));  // nothing saved on the way out
  }
}

// ---- Pictures ----

namespace {

// Makes the picture the only member of the issue's ZV17.DAT. The issue is changed in place and
// returned by reference.
zvtest::ReaderIssue& WithPicture(zvtest::ReaderIssue& issue, const std::string& name, const Bytes& pcx) {
  zvtest::WriteBytes(issue.dir / "ZV17.DAT", zvdat::BuildArchive({{name, pcx}}));
  return issue;
}

// Program entry that shows P.PCX without the rest of the reader: it opens the archive and resets
// the mouse first, as ShowPicture is handed both.
void ShowP(zv::Pc& pc, const std::vector<std::string>&) {
  zv::Archive archive;
  zv::OpenArchive(pc, archive);
  zv::Display display;
  zv::Mouse mouse;
  zv::MouseReset(pc, mouse);
  uint8_t mode = zv::picture_mode::kNone;
  zv::ShowPicture(pc, display, archive, mouse, "P.PCX", true, mode, {});
}

}  // namespace

TEST(BadPicture, ShowPictureDropsWhatDoesNotFitAndWaitsForTheKey) {
  for (const BadPcx& c : BadPictures()) {
    SCOPED_TRACE(c.what);
    zvtest::ReaderIssue issue;
    WithPicture(issue, "P.PCX", PcxFile(c));
    // The script ends while the picture waits for its key: the screen is inspected as shown.
    zvtest::ReaderRun run(issue.Options(), "", ShowP);
    EXPECT_TRUE(run.result.endedByHost);
    // The file's palette is all 200s, and the DAC holds 6-bit components: 200 / 4 = 50. Without a
    // palette from the picture the first red stays 0.
    EXPECT_EQ(run.Dac(0)[0], c.paletteShown ? 50 : 0);
    // Matched by the case's text in BadPictures: if that text changes there, it must change here,
    // or these checks are skipped.
    if (std::string(c.what) == "rows wider than 640") {
      // Each screen row holds its own picture row: nothing of row 0 runs on into row 1.
      for (int x = 0; x < 640; x += 37) {
        // Rows(2, 800, 7) fills row 0 with 7 and row 1 with 8. The screen has 640 bytes a line, so
        // if the 160 surplus pixels ran on, the start of row 1 would show 7.
        EXPECT_EQ(run.pc->video.Vram()[x], 7) << x;
        EXPECT_EQ(run.pc->video.Vram()[640 + x], 8) << x;
      }
    }
  }
}

namespace {

// Program entry that loads picture 1, draws it, frees it and reports through the exit code: 2 for
// strips or width out of bounds, 3 for heap blocks not given back, else 10 plus the band's first
// red.
void LoadP(zv::Pc& pc, const std::vector<std::string>&) {
  auto z = std::make_unique<zv::Zv17>(pc);
  zv::OpenArchive(pc, z->archive);
  zv::BuildContentTable(z->content);
  z->shutdown = [] {};
  zv::VesaSetMode(pc, z->display, 0x100, true);
  // Counted after the archive, the content table and the video mode are set up, so the later
  // comparison sees only what loading and drawing the picture leave behind.
  size_t before = pc.heap.BlocksInUse();
  zv::LoadInlinePicture(zv::InlinePicturePartsOf(*z), 1);
  const zv::InlinePicture& pic = z->picture;
  // Worked out before the picture is freed, since pic refers to z->picture itself and not to a
  // copy.
  bool bounded = pic.stripCount <= z->content.pictureTable[1].height && pic.width <= zv::kMaxPictureWidth;
  // Starts 16 lines before the picture's first line and ends stripCount lines after it, so
  // positions off either end of the picture are drawn as well.
  for (int top = pic.firstLine - 16; top <= pic.firstLine + pic.stripCount; ++top)
    zv::DrawPictureStrips(z->pc, z->display, z->picture, static_cast<int16_t>(top));
  int band = z->workingPalette[3 * zv::kPictureBandFirst];
  zv::FreeInlinePicture(z->pc, z->picture);
  // The 10 keeps a colour value apart from the error codes: a band of 0 gives 10, one of 50 gives
  // 60.
  pc.Halt(!bounded ? 2 : pc.heap.BlocksInUse() != before ? 3 : 10 + band);
}

}  // namespace

TEST(BadPicture, InlinePictureKeepsItsStripsAndFreesThem) {
  for (const BadPcx& c : BadPictures()) {
    SCOPED_TRACE(c.what);
    zvtest::ReaderIssue issue;
    WithPicture(issue, "1.PCX", PcxFile(c));
    zvtest::ReaderRun run(issue.Options(), "", LoadP);
    // 10 + the band's first red component: the palette arrives only when the file has one.
    EXPECT_EQ(run.result.exitCode, c.paletteShown ? 10 + 50 : 10);
  }
}

// ---- Songs ----

namespace {

// The smallest song that sounds: the order list names pattern 0, the pattern's first entry names
// track 1, and that track has a single filled row. The tests damage the module built from it.
zvdat::AmdSong OneNoteSong() {
  zvdat::AmdSong song;
  zvdat::AmdInstrument piano;
  piano.registers = {0x01, 0x01, 0x10, 0x00, 0xF0, 0xF0, 0x77, 0x77, 0, 0, 0};
  song.instruments = {piano};
  song.order = {0};
  song.patterns = {{1, 0, 0, 0, 0, 0, 0, 0, 0}};
  std::array<std::optional<zvdat::AmdRow>, zv::amd::kRows> rows{};
  rows[0] = zvdat::AmdRow{1, 4, 1, 0, 0};
  song.tracks = {{1, zvdat::EncodeTrack(rows)}};
  return song;
}

// Plays the module as song 1 for 3,000 ticks: the blocks come back and the chip was driven
// only through its ports.
int PlayMinute(const Bytes& module) {
  zvtest::TempDir dir;
  zvtest::WriteBytes(dir / "ZV17.DAT", zvdat::BuildArchive({{"KAKUKK2.AMD", module}}));
  zv::PcOptions o;
  o.dosDirectory = dir.path();
  zv::Pc pc(o);
  zv::Archive archive;
  EXPECT_EQ(zv::OpenArchive(pc, archive), zv::ArchiveStatus::Ok);
  zv::Music music;
  music.state = zv::music::kNoSong;
  zv::PlaySong(pc, archive, music, 1);
  // Even a damaged or empty module must count as started; it is not turned away.
  EXPECT_EQ(music.state, 1);
  // In nanoseconds: 60 s for 3,000 ticks of 20 ms, and 10 ms more so that the last one is past.
  pc.AdvanceTo(60'010'000'000LL);
  zv::StopSong(pc, music);
  // Compared with 0 and not with an earlier count, because this Pc is fresh and nothing else on it
  // should hold blocks.
  EXPECT_EQ(pc.heap.BlocksInUse(), 0u);
  return music.state;
}

}  // namespace

TEST(BadSong, TrackNumbersBeyond575AreWalkedOverNotStored) {
  zvdat::AmdSong song = OneNoteSong();
  std::array<std::optional<zvdat::AmdRow>, zv::amd::kRows> rows{};
  rows[0] = zvdat::AmdRow{5, 3, 1, 0, 0};
  song.tracks.insert(song.tracks.begin(), {600, zvdat::EncodeTrack(rows)});
  // Put in front of 600, so the module holds tracks 576, 600 and 1 in that order, and track 1 is
  // reached only by stepping over both.
  song.tracks.insert(song.tracks.begin(), {576, zvdat::EncodeTrack(rows)});
  Bytes module = zvdat::BuildAmd(song);
  zv::AmdView view(module.data(), static_cast<uint32_t>(module.size()));
  std::array<uint16_t, zv::amd::kMaxTracks> pointers{};
  zv::IndexTracks(view, pointers);
  EXPECT_NE(pointers[1], 0);  // found after the two it walked over
  // Counts every filled slot: exactly one means that neither 576 nor 600 ended up under some other
  // number.
  int stored = 0;
  for (uint16_t p : pointers) stored += p != 0;
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(PlayMinute(module), zv::music::kNoSong);
}

TEST(BadSong, DamagedModulesPlayTheirMinuteWithinTheirBytes) {
  Bytes good = zvdat::BuildAmd(OneNoteSong());
  // Each change is made to a fresh copy of the good module, so the cases do not add up.
  auto with = [&](auto change) {
    Bytes b = good;
    change(b);
    return b;
  };
  struct Case {
    const char* what;
    Bytes module;
  } cases[] = {
      {"pattern table beyond the module", with([](Bytes& b) { b[zv::amd::kPatternCountOffset] = 255; })},
      {"order list past the song length and the patterns", with([](Bytes& b) {
         b[zv::amd::kSongLengthOffset] = 128;
         // The cast wraps: entries 0 to 55 become 200 to 255, entry 56 becomes 0, the one pattern
         // there is, and the rest run from 1 to 71.
         for (int i = 0; i < 128; ++i) b[zv::amd::kOrderListOffset + i] = static_cast<uint8_t>(200 + i);
       })},
      {"zero tracks", with([](Bytes& b) { b.resize(zv::amd::kPatternTableOffset + zv::amd::kPatternBytes); })},
      {"cut inside the header", with([](Bytes& b) { b.resize(500); })},
      {"empty member", Bytes{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlayMinute(c.module), zv::music::kNoSong);
  }
}

// ---- ZV17.CFG ----

TEST(BadConfig, ShortFilesKeepTheFieldsTheyDoNotReach) {
  // Every field 3: charset 3, channel order 3 3 3, components 3, bookmarks of slot 3 at line 3.
  Bytes whole(zv::kConfigBytes, 3);
  for (int n = 0; n < zv::kBookmarks; ++n) std::fill_n(whole.begin() + 25 + 5 * n + 2, 3, 0);
  struct Case {
    size_t bytes;
    // Only whole bookmarks count: 25 + 10 * 5 = 75 bytes hold all ten, and at 74 the tenth lacks
    // its last byte and is dropped.
    int bookmarksRead;
  } cases[] = {{0, 0}, {1, 0}, {74, 9}, {75, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    zvtest::TempDir dir;
    zvtest::WriteBytes(dir / "ZV17.CFG", Bytes(whole.begin(), whole.begin() + static_cast<long>(c.bytes)));
    zv::PcOptions o;
    o.dosDirectory = dir.path();
    zv::Pc pc(o);
    zv::Config config;
    // A short file, even an empty one, is not a failure: the call succeeds and the fields not
    // reached keep their defaults.
    ASSERT_TRUE(zv::ReadConfig(pc, config));
    zv::Config defaults;
    EXPECT_EQ(config.charsetNumber, c.bytes >= 1 ? 3 : defaults.charsetNumber);
    EXPECT_EQ(config.channelOrder[0], c.bytes >= 2 ? 3 : defaults.channelOrder[0]);
    // The text colours end at byte 25, just before the bookmarks, so the last one needs all 25
    // bytes.
    EXPECT_EQ(config.textColours[5], c.bytes >= 25 ? 3 : defaults.textColours[5]);
    for (int n = 1; n <= zv::kBookmarks; ++n) {
      EXPECT_EQ(config.bookmarks[n].slot, n <= c.bookmarksRead ? 3 : 0) << n;
      EXPECT_EQ(config.bookmarks[n].line, n <= c.bookmarksRead ? 3 : 0) << n;
    }
  }
}

TEST(BadConfig, ReaderStartsWithEveryLengthAndNeverLeavesAPartFile) {
  // Lengths on both sides of the full 75 bytes, which is itself left out.
  for (size_t bytes : {0u, 1u, 74u, 76u, 1000u}) {
    SCOPED_TRACE(bytes);
    zvtest::ReaderIssue issue;
    Bytes file(bytes, 2);  // charset 2, channel order 2 2 2
    zvtest::WriteBytes(issue.dir / "ZV17.CFG", file);
    zvtest::ReaderRun run(issue.Options(), std::string(zvtest::kToMenu) + "quit\nwait 100\nkey Enter\nwait 100\n");
    EXPECT_EQ(run.result.exitCode, 0);
    // Either the file as it was or a whole new one: never a part of one.
    Bytes after = issue.Config();
    EXPECT_TRUE(after == file || after.size() == static_cast<size_t>(zv::kConfigBytes)) << after.size();
    EXPECT_FALSE(std::filesystem::exists(issue.dir / zv::kConfigTempName));
  }
}

// The order counts components from 1. For {3, 0, 255} channel 0 takes the third, 70, cut to 63;
// channel 1 falls back to its own 20, and channel 2 to its own 70, again 63.
TEST(BadConfig, ChannelOrderOutsideOneToThreeTakesTheChannelsOwnComponent) {
  zv::Config config;
  const uint8_t triple[3] = {10, 20, 70};
  struct Case {
    std::array<uint8_t, 3> order;
    std::array<uint8_t, 3> shown;
  } cases[] = {
      {{0, 0, 0}, {10, 20, 63}},
      {{255, 255, 255}, {10, 20, 63}},
      {{3, 0, 255}, {63, 20, 63}},
      {{2, 1, 3}, {20, 10, 63}},
  };
  for (const Case& c : cases) {
    config.channelOrder = c.order;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(zv::OrderedComponent(config, triple, k), c.shown[k]) << k;
  }
}

TEST(BadConfig, BookmarkSlotsOutsideTheArticlesAreNotRecalled) {
  for (uint8_t slot : {0, 100, 255}) {
    SCOPED_TRACE(static_cast<int>(slot));
    zvtest::ReaderIssue issue;
    zv::Config stored;
    stored.bookmarks[1] = {slot, 5};
    issue.WriteConfig(stored);
    zvtest::ReaderRun run(issue.Options(), std::string(zvtest::kToMenu) + "key Alt-F1\nwait 100\n");
    // The reader is still running when the script ends, so the bad slot neither stopped it nor
    // made it fail.
    EXPECT_TRUE(run.result.endedByHost);
    EXPECT_EQ(zvtest::ShownMenu(run), 1);  // still in the first menu
  }
}

// A charset the settings screen offers but the archive lacks is the archive's fault: the run
// ends with the member named, and nothing is saved. (A number it does not offer is damage:
// DamagedSettings.)
TEST(BadConfig, ACharsetMissingFromTheArchiveEndsTheRun) {
  zvtest::ReaderIssue issue;  // holds ZVCHARS2.DAT only
  zv::Config stored;
  stored.charsetNumber = 3;
  // Differs from the defaults, so a file rewritten with default settings would show in the
  // comparison at the end.
  stored.bookmarks[1] = {7, 12};
  issue.WriteConfig(stored);
  Bytes before = issue.Config();
  zv::HeadlessRun run = zv::RunHeadless(zv::Zv17Main, issue.Options(),
                                        std::string(zvtest::kToMenu) + "quit\nwait 100\nkey Enter\nwait 100\n");
  EXPECT_EQ(run.result.exitCode, 1);
  EXPECT_EQ(run.standardError, "zv17: member ZVCHARS3.DAT missing from ZV17.DAT\n");
  EXPECT_EQ(issue.Config(), before);
}
