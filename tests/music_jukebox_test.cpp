// The music in the reader: the song started at start-up, the jukebox's marks and clicks, and the
// song that keeps playing after it; and a screenshot of the jukebox against the sample issue.
#include <gtest/gtest.h>

#include <filesystem>

#include "reader/jukebox_screen.h"
#include "reader_fixture.h"
#include "zvdat/lib/amd_writer.h"

namespace {

using zvtest::ReaderRun;

// Song n sounds one note on channel 0 whose modulator multiplier (register 20h) is n, so the
// chip's registers tell which song started it.
zvtest::Bytes Song(int n) {
  zvdat::AmdSong song;
  song.instruments = {
      {"organ", {static_cast<uint8_t>(0x20 | n), 0x10, 0xF0, 0x00, 0x00, 0x21, 0x08, 0xF0, 0x00, 0x00, 0x01}}};
  song.order = {0};
  song.patterns = {{}};
  std::array<std::optional<zvdat::AmdRow>, 64> rows{};
  rows[0] = zvdat::AmdRow{10, 4, 1, 0, 0};
  song.tracks = {{0, zvdat::EncodeTrack(rows)}};
  return zvdat::BuildAmd(song);
}

// The fixture's issue with the ten songs added.
struct MusicIssue : zvtest::ReaderIssue {
  MusicIssue() {
    auto listing = zvdat::ReadArchive(dir / "ZV17.DAT");
    std::vector<zvdat::Member> members;
    for (const auto& e : listing.entries) members.push_back({e.name, listing.MemberBytes(e)});
    for (int n = 1; n <= 10; ++n) members.push_back({std::string(zv::kSongMembers[n - 1]), Song(n)});
    zvtest::WriteBytes(dir / "ZV17.DAT", zvdat::BuildArchive(members));
  }
  zv::PcOptions Options() const {
    zv::PcOptions o = ReaderIssue::Options();
    o.adlib = true;
    return o;
  }
};

// A click where the cursor already stands, as a hand makes it.
std::string Click(const std::string& button, int x, int y) {
  std::string at = std::to_string(x) + " " + std::to_string(y);
  return "move " + at + "\nwait 50\nclick " + button + " " + at + "\nwait 300\n";
}
// A left click on the centre of mark n.
std::string Mark(int n) {
  zv::JukeboxMark m = zv::JukeboxMarkAt(n);
  return Click("left", m.x + 13, m.y + 13);
}
const std::string kOpen = std::string(zvtest::kToMenu) + Click("left", 520, 360);

// Which of the eleven marks are lit on the screen: bit n for song n, bit 0 the stop mark.
int LitMarks(const ReaderRun& run) {
  int lit = 0;
  for (int n = 0; n <= 10; ++n) {
    zv::JukeboxMark m = zv::JukeboxMarkAt(n);
    uint8_t c = run.Shown(m.x + 13, m.y + 13);
    EXPECT_TRUE(c == zvtest::kRadioOnColour || c == zvtest::kRadioOffColour) << "mark " << n << " shows " << int(c);
    if (c == zvtest::kRadioOnColour) lit |= 1 << n;
  }
  return lit;
}

// The song whose note the chip holds (the multiplier of channel 0's modulator), 0 when silent.
int Sounding(const ReaderRun& run) {
  const auto& r = run.pc->opl.Registers();
  return (r[0xB0] & 0x20) ? r[0x20] & 0x0F : 0;
}

TEST(MusicJukebox, AStartUpSongPlaysAndTheJukeboxFollowsTheClicks) {
  MusicIssue issue;
  // At start-up one of songs 1-5 plays, and the jukebox lights it alone.
  ReaderRun start(issue.Options(), kOpen);
  int first = Sounding(start);
  EXPECT_GE(first, 1);
  EXPECT_LE(first, 5);
  EXPECT_EQ(LitMarks(start), 1 << first);

  struct Case {
    std::string steps;
    int lit, sounding;
  };
  const Case cases[] = {
      // Song 7 while song 2 plays: 2 goes dark, 7 lights, 7 sounds.
      {Mark(2) + Mark(7), 1 << 7, 7},
      // The playing song clicked again goes on, lit.
      {Mark(7) + Mark(7), 1 << 7, 7},
      // Stop: the stop mark lights, the chip falls silent; a second click changes nothing.
      {Mark(0) + Mark(0), 1 << 0, 0},
      // Between the marks, and a right click below the screen area: nothing changes, still here.
      {Mark(9) + Click("left", 150, 100) + Click("left", 50, 213) + Click("right", 300, 360), 1 << 9, 9},
  };
  for (const Case& c : cases) {
    ReaderRun run(issue.Options(), kOpen + c.steps);
    EXPECT_EQ(LitMarks(run), c.lit) << c.steps;
    EXPECT_EQ(Sounding(run), c.sounding) << c.steps;
    EXPECT_TRUE(run.errors.empty()) << c.steps;
  }
}

TEST(MusicJukebox, LeavingKeepsTheSongAndClearsTheScreen) {
  MusicIssue issue;
  const std::string leaves[] = {"key Esc\n", Click("left", 215, 365), Click("right", 300, 200)};
  for (const std::string& leave : leaves) {
    ReaderRun run(issue.Options(), kOpen + Mark(8) + leave + "wait 300\n");
    EXPECT_EQ(Sounding(run), 8) << leave;
    zv::JukeboxMark m = zv::JukeboxMarkAt(8);
    EXPECT_NE(run.Shown(m.x + 13, m.y + 13), zvtest::kRadioOnColour) << leave;
    EXPECT_NE(run.Shown(m.x + 13, m.y + 13), zvtest::kRadioOffColour) << leave;
  }
  // Quitting from the menu stops the song: the chip is silent at the end.
  ReaderRun quit(issue.Options(), kOpen + Mark(8) + "key Esc\nwait 300\nquit\n");
  EXPECT_EQ(Sounding(quit), 0);
  EXPECT_TRUE(quit.Exited());
}

TEST(MusicJukebox, WithoutACardNoSongAndNoJukebox) {
  MusicIssue issue;
  zv::PcOptions o = issue.Options();
  o.adlib = false;
  ReaderRun run(o, kOpen);
  EXPECT_EQ(Sounding(run), 0);
  zv::JukeboxMark m = zv::JukeboxMarkAt(0);
  EXPECT_NE(run.Shown(m.x + 13, m.y + 13), zvtest::kRadioOnColour);
}

TEST(MusicJukebox, Labels) {
  EXPECT_EQ(zv::JukeboxLabel(8), "Shelter            (\?\?\?\?\?\?)");
  EXPECT_EQ(zv::JukeboxLabel(9), "Wvglider           (\?\?\?\?\?\?)");
  EXPECT_EQ(zv::JukeboxLabel(10), "Neointro           (\?\?\?\?\?\?)");
  EXPECT_EQ(zv::JukeboxLabel(2), "Airstrike          (Kakukk)");
  // The full-width title: the composer goes on the line below, in the title's next column.
  EXPECT_EQ(zv::JukeboxLabel(4), "Shiny polished gems");
  EXPECT_EQ(zv::JukeboxLabelOverflow(4), "(Kakukk)");
  EXPECT_EQ(zv::JukeboxLabelOverflow(3), "");
  // Every label stays on its half of the screen.
  for (int n = 1; n <= 10; ++n) {
    zv::JukeboxMark m = zv::JukeboxMarkAt(n);
    EXPECT_LE(m.x + 40 + 8 * static_cast<int>(zv::JukeboxLabel(n).size()), n <= 5 ? 360 : 640) << n;
  }
}

// The jukebox against the sample issue with song 7 chosen, into <build>/screens.
TEST(MusicJukebox, Screenshot) {
  const std::filesystem::path archive = std::filesystem::path(ZV_BUILD_DIR) / "issue" / "ZV17.DAT";
  const std::filesystem::path screens = std::filesystem::path(ZV_BUILD_DIR) / "screens";
  ASSERT_TRUE(std::filesystem::exists(archive)) << archive << " is missing (the build makes it: target issue_dat)";
  auto listing = zvdat::ReadArchive(archive);
  for (std::string_view member : zv::kSongMembers)
    ASSERT_NE(listing.Find(member), nullptr) << member << " is not in the built issue";
  zvtest::TempDir dos;
  std::filesystem::copy_file(archive, dos / "ZV17.DAT");
  std::filesystem::create_directories(screens);
  zv::PcOptions o;
  o.dosDirectory = dos.path();
  o.clockSeed = 1;
  o.adlib = true;
  const std::filesystem::path shot = screens / "zv17_jukebox.png";
  ReaderRun run(o, kOpen + Mark(7) + "move 600 300\nwait 100\nshot " + shot.string() + "\n");
  EXPECT_TRUE(run.errors.empty());
  EXPECT_TRUE(std::filesystem::exists(shot));
}

}  // namespace
