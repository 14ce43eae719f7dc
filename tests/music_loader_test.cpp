// Loading songs from the archive: the track walk over the module format, and PlaySong/StopSong
// with their blocks and the timer vector.
#include <gtest/gtest.h>

#include <vector>

#include "music/amd_module.h"
#include "music/song_player.h"
#include "pc/pc.h"
#include "test_support.h"
#include "zvdat/lib/amd_writer.h"
#include "zvdat/lib/archive_file.h"

namespace {

TEST(AmdModule, EventDecodingAndTrackLengths) {
  auto e = zv::DecodeEvent(0x00, 0x10, 0xA6);
  EXPECT_EQ(e.parameter, 0);
  EXPECT_EQ(e.command, 0);
  EXPECT_EQ(e.instrument, 1);
  EXPECT_EQ(e.octave, 3);
  EXPECT_EQ(e.note, 10);

  struct Case {
    std::vector<uint8_t> tokens;
    uint32_t length;
  };
  std::vector<uint8_t> lastRow = {0xBF};  // 63 empty rows, then one event on row 63
  lastRow.insert(lastRow.end(), {0x00, 0x10, 0xA6});
  for (const Case& c :
       {Case{{0xC0}, 1}, Case{{0x00, 0x10, 0xA6, 0xBF}, 4}, Case{lastRow, 4}, Case{{0xA0, 0xA0, 0xA0, 0xA0}, 2}}) {
    std::vector<uint8_t> bytes = c.tokens;
    bytes.insert(bytes.end(), {0xC0, 0xC0});  // whatever follows is the next record
    zv::AmdView view(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(zv::TrackEnd(view, 0), c.length);
  }
}

TEST(AmdModule, IndexingWalksRecordsBackToBack) {
  zvdat::AmdSong song;
  song.order = {0};
  song.patterns = {{}};
  song.tracks = {{5, {0xC0}}, {600, {0x00, 0x10, 0xA6, 0xBF}}, {2, {0xBF, 0x00, 0x10, 0xA6}}, {9, {0xC0}}};
  auto bytes = zvdat::BuildAmd(song);
  std::array<uint16_t, zv::amd::kMaxTracks> pointers{};
  zv::IndexTracks(zv::AmdView(bytes.data(), static_cast<uint32_t>(bytes.size())), pointers);
  uint32_t first = zv::amd::kPatternTableOffset + zv::amd::kPatternBytes + 2 + 2;
  EXPECT_EQ(pointers[5], first);
  EXPECT_EQ(pointers[2], first + 1 + 2 + 4 + 2);  // track 600 is walked but not stored
  EXPECT_EQ(pointers[9], pointers[2] + 4 + 2);
  EXPECT_EQ(pointers[0], 0);
  // A count larger than the records the module holds stops at its end.
  bytes[zv::amd::kPatternTableOffset + zv::amd::kPatternBytes] = 0xFF;
  bytes.pop_back();
  pointers = {};
  zv::IndexTracks(zv::AmdView(bytes.data(), static_cast<uint32_t>(bytes.size())), pointers);
  EXPECT_EQ(pointers[9], 0);
}

struct LoaderRig {
  zvtest::TempDir dir;
  zv::Pc pc;
  zv::Archive archive;
  zv::Music music;
  std::vector<std::pair<uint32_t, bool>> heapLog;  // size, allocation (false: free)

  static zv::PcOptions Options(const zvtest::TempDir& d) {
    zv::PcOptions o;
    o.dosDirectory = d.path();
    return o;
  }
  LoaderRig() : pc(Options(dir)) {
    std::vector<zvdat::Member> members;
    for (int n = 1; n <= 10; ++n) {
      zvdat::AmdSong song;
      song.order = {0};
      song.patterns = {{}};
      song.tracks = {{0, {0xC0}}};
      auto bytes = zvdat::BuildAmd(song);
      bytes.resize(bytes.size() + n, 0);  // each song its own size
      members.push_back({std::string(zv::kSongMembers[n - 1]), bytes});
    }
    zvtest::WriteBytes(dir / "ZV17.DAT", zvdat::BuildArchive(members));
    EXPECT_EQ(zv::OpenArchive(pc, archive), zv::ArchiveStatus::Ok);
    music.state = zv::music::kNoSong;
    music.hooks.alloc = [this](uint32_t size) {
      heapLog.emplace_back(size, true);
      return pc.heap.Alloc(size);
    };
    music.hooks.free = [this](uint8_t* block, uint32_t size) {
      heapLog.emplace_back(size, false);
      pc.heap.Free(block, size);
    };
  }
  void Play(uint8_t n) { zv::PlaySong(pc, archive, music, n); }
};

TEST(SongPlayer, PlayingSwitchingAndStopping) {
  LoaderRig rig;
  bool biosTicked = false;
  rig.pc.timer.SetVector(8, [&] { biosTicked = true; });
  size_t blocksBefore = rig.pc.heap.BlocksInUse();

  rig.Play(0);
  EXPECT_EQ(rig.music.state, zv::music::kNoSong);
  EXPECT_TRUE(rig.heapLog.empty());

  rig.Play(2);
  EXPECT_EQ(rig.music.state, 2);
  EXPECT_EQ(rig.pc.heap.BlocksInUse(), blocksBefore + 2);
  EXPECT_EQ(rig.pc.timer.Reload(), zv::music::kReload50Hz);
  uint16_t size2 = rig.music.moduleSize;
  uint8_t* module2 = rig.music.module;

  rig.Play(2);  // the playing song goes on: nothing loaded, nothing restarted
  EXPECT_EQ(rig.music.module, module2);
  EXPECT_EQ(rig.heapLog.size(), 2u);

  rig.Play(7);  // song 2's blocks go before song 7's are taken
  ASSERT_EQ(rig.heapLog.size(), 6u);
  EXPECT_FALSE(rig.heapLog[2].second);
  EXPECT_FALSE(rig.heapLog[3].second);
  EXPECT_TRUE(rig.heapLog[4].second);
  EXPECT_EQ(rig.heapLog[4].first, size2 + 5u);
  EXPECT_EQ(rig.music.state, 7);

  zv::StopSong(rig.pc, rig.music);
  EXPECT_EQ(rig.music.state, zv::music::kNoSong);
  EXPECT_EQ(rig.music.moduleSize, 0);
  EXPECT_EQ(rig.pc.heap.BlocksInUse(), blocksBefore);
  EXPECT_EQ(rig.pc.timer.Reload(), zv::music::kReloadBios);
  rig.pc.RunTimerInterrupt();
  EXPECT_TRUE(biosTicked) << "the old vector is back";
}

TEST(SongPlayer, MissingMemberAndFullHeapLeaveTheMusicOff) {
  LoaderRig rig;
  std::string missing;
  rig.music.hooks.missingMember = [&](std::string_view m) { missing = m; };
  rig.archive.entryCount = 3;  // songs 4-10 are no longer in the directory
  rig.Play(5);
  EXPECT_EQ(missing, "TREMORS.AMD");
  EXPECT_EQ(rig.music.state, zv::music::kNoSong);

  rig.pc.heap.FailAllocationAt(2);  // the work area does not fit
  rig.Play(1);
  EXPECT_EQ(rig.music.state, zv::music::kNoSong);
  EXPECT_EQ(rig.music.module, nullptr);
  EXPECT_EQ(rig.pc.dos.OpenHandles(), 0u);
  EXPECT_EQ(rig.heapLog.size(), 3u);  // module, work area (failed), module freed
}

}  // namespace
