// The song notation: what its statements compile to, the faults it names with file and line,
// the playing time of a pass, and the issue's own songs (sources, length, coverage, sound).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "formats/wav.h"
#include "music/amd_module.h"
#include "music/opl_engine.h"
#include "pc/opl2/opl2.h"
#include "zvdat/lib/amd_render.h"
#include "zvdat/lib/amd_song.h"

namespace {

namespace fs = std::filesystem;

const std::string kInstrument = "instrument bass 20=01 40=17 60=F4 80=56 E0=00 23=21 43=02 63=F3 83=28 E3=00 C0=0A\n";

zvdat::CompiledSong Compile(const std::string& text, const std::map<std::string, std::string>& files = {}) {
  return zvdat::CompileSong(text, "song.txt", [&](const std::string&, const std::string& name) {
    auto f = files.find(name);
    if (f == files.end()) throw std::runtime_error("cannot read " + name);
    return f->second;
  });
}

// The rows of channel `c` of pattern `p`, read back from the module bytes as the engine walks them.
std::map<int, zv::AmdEvent> Rows(const std::vector<uint8_t>& bytes, int p, int c) {
  zv::AmdView view(bytes.data(), static_cast<uint32_t>(bytes.size()));
  std::array<uint16_t, zv::amd::kMaxTracks> pointers{};
  zv::IndexTracks(view, pointers);
  uint16_t track = view.Word(zv::amd::kPatternTableOffset + zv::amd::kPatternBytes * p + 2 * c);
  std::map<int, zv::AmdEvent> rows;
  uint32_t at = pointers[track];
  for (int r = 0; r < zv::amd::kRows;) {
    uint8_t b = view.Byte(at);
    if (zv::IsSkipToken(b)) {
      r += b - 0x80;
      ++at;
    } else {
      rows[r++] = zv::DecodeEvent(b, view.Byte(at + 1), view.Byte(at + 2));
      at += 3;
    }
  }
  return rows;
}

TEST(MusicSong, StatementsCompileToTheModule) {
  auto song = Compile("title Orkok és emberek\ncomposer Kakukk\n" + kInstrument +
                      "instrument unused 20=01\n"
                      "track t inst bass step 4   # a comment\n"
                      "  C-2 . F#3 | B-7/bass+vol40 vol20\n"
                      "  @20 A-3+arp47 G-1+speed3 D-4+tempo70 E-4+porta9 C-1+fadeout2 fx12.5\n"
                      "track drum inst bass step 8\n"
                      "  C-4 C-4+down30\n"
                      "  repeat\n"
                      "track u like drum transpose -14\n"
                      "  @8 . @63 C-0\n"
                      "pattern p1 t - u drum\n"
                      "pattern p2 t t\n"
                      "order p2 p1\n  \n"
                      "order p1\n");
  std::vector<uint8_t> bytes = zvdat::BuildAmd(song.song);
  zv::AmdView view(bytes.data(), static_cast<uint32_t>(bytes.size()));
  // The title in ZOZ-2 (é = 82h) and the composer in the bytes the reader does not read.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 16), "Orkok \x82s emberek");
  EXPECT_EQ(std::string(bytes.begin() + 24, bytes.begin() + 30), "Kakukk");
  // Only instruments that play are stored, numbered in the order of first use.
  EXPECT_EQ(song.song.instruments.size(), 1u);
  EXPECT_EQ(view.Instrument(1), (std::array<uint8_t, 11>{0x01, 0x17, 0xF4, 0x56, 0, 0x21, 0x02, 0xF3, 0x28, 0, 0x0A}));
  EXPECT_EQ(view.SongLength(), 3);
  EXPECT_EQ(view.PatternCount(), 2);
  EXPECT_EQ(view.OrderEntry(0), 1);
  EXPECT_EQ(view.OrderEntry(1), 0);
  EXPECT_EQ(view.OrderEntry(2), 0);

  struct Want {
    int row, note, octave, instrument, command, parameter;
  };
  auto check = [&](int p, int c, std::vector<Want> wants) {
    auto rows = Rows(bytes, p, c);
    ASSERT_EQ(rows.size(), wants.size()) << "pattern " << p << " channel " << c;
    for (const Want& w : wants) {
      const zv::AmdEvent& e = rows.at(w.row);
      EXPECT_EQ((std::array<int, 5>{e.note, e.octave, e.instrument, e.command, e.parameter}),
                (std::array<int, 5>{w.note, w.octave, w.instrument, w.command, w.parameter}))
          << "pattern " << p << " channel " << c << " row " << w.row;
    }
  };
  std::vector<Want> t = {{0, 1, 2, 1, 0, 0},    {8, 7, 3, 1, 0, 0},  {12, 12, 7, 1, 4, 40}, {16, 0, 0, 0, 4, 20},
                         {20, 10, 3, 1, 0, 47}, {24, 8, 1, 1, 7, 3}, {28, 3, 4, 1, 7, 70},  {32, 5, 4, 1, 8, 9},
                         {36, 1, 1, 1, 9, 32},  {40, 0, 0, 0, 12, 5}};
  check(0, 0, t);
  check(1, 1, t);
  // A copy a ninth lower (the octave carried), with one row cleared and one added.
  check(0, 2,
        {{0, 11, 2, 1, 0, 0},
         {16, 11, 2, 1, 0, 0},
         {24, 11, 2, 1, 2, 30},
         {32, 11, 2, 1, 0, 0},
         {40, 11, 2, 1, 2, 30},
         {48, 11, 2, 1, 0, 0},
         {56, 11, 2, 1, 2, 30},
         {63, 1, 0, 1, 0, 0}});
  check(0, 3,
        {{0, 1, 4, 1, 0, 0},
         {8, 1, 4, 1, 2, 30},
         {16, 1, 4, 1, 0, 0},
         {24, 1, 4, 1, 2, 30},
         {32, 1, 4, 1, 0, 0},
         {40, 1, 4, 1, 2, 30},
         {48, 1, 4, 1, 0, 0},
         {56, 1, 4, 1, 2, 30}});
  EXPECT_EQ(song.channels.to_string(), "000001111");
  EXPECT_TRUE(song.commands[0] && song.commands[2] && song.commands[4] && song.commands[7] && song.commands[8] &&
              song.commands[9] && song.commands[12]);
  EXPECT_FALSE(song.commands[1] || song.commands[3] || song.commands[5] || song.commands[6]);
}

TEST(MusicSong, IncludedFilesShareInstrumentsAndTracks) {
  auto song = Compile("include bank.txt\ntrack t inst bass\n  C-3\npattern p t beat\norder p\n",
                      {{"bank.txt", kInstrument + "track beat inst bass step 16\n  C-4\n"}});
  EXPECT_EQ(song.song.instruments.size(), 1u);
  EXPECT_EQ(song.channels.to_string(), "000000011");
  // Identical tracks are stored once; the song's seven empty channels share one record.
  EXPECT_EQ(song.song.tracks.size(), 3u);
}

TEST(MusicSong, FaultsNameTheFileAndLine) {
  const std::string track = kInstrument + "track t inst bass\n";
  struct Case {
    std::string text, message;
  };
  const Case cases[] = {
      {"tune x\n", "song.txt:1: unknown statement 'tune'"},
      {track + "  C-9\n", "song.txt:3: not a note, an effect or '.': 'C-9'"},
      {track + "  E#3\n", "song.txt:3: not a note"},
      {"track t\n  C-3\n", "song.txt:2: note 'C-3' names no instrument and the track has no inst"},
      {track + "  C-3/organ\n", "song.txt:3: unknown instrument 'organ'"},
      {track + "  C-3+wobble3\n", "song.txt:3: unknown effect 'wobble3'"},
      {track + "  C-3+vol64\n", "song.txt:3: the number of 'vol' must be a number from 0 to 63, not '64'"},
      {track + "  C-3+vol9+arp3\n", "song.txt:3: one effect a cell"},
      {track + "  @63 C-3 C-3\n", "song.txt:3: cell 'C-3' past row 63"},
      {track + "  C-3\n  @0 D-3\n", "song.txt:4: row 0 given twice"},
      {track + "  repeat\n", "song.txt:3: repeat needs rows before it"},
      {track + "  C-7\ntrack u like t transpose 60\n", "song.txt:4: transposed note out of octaves 0-7"},
      {"instrument a 20=01 24=00\n", "song.txt:1: '24=00' is not REGISTER=VALUE"},
      {"instrument a 20=100\n", "song.txt:1: register 20 needs a hex byte"},
      {kInstrument + kInstrument, "song.txt:2: instrument 'bass' defined twice"},
      {"pattern p nothing\n", "song.txt:1: unknown track 'nothing'"},
      {track + "pattern p t\norder p q\n", "song.txt:4: unknown pattern 'q' in the order list"},
      {"title Zentravolia ☃\n", "song.txt:1: a character ZOZ-2 cannot hold"},
      {"include missing.txt\n", "song.txt:1: cannot read missing.txt"},
      {"include self.txt\n", "self.txt: included from itself"},
      {track + "pattern p t\n", "song.txt: no order list"},
  };
  for (const Case& c : cases) {
    try {
      Compile(c.text, {{"self.txt", "include self.txt\n"}});
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const zvdat::SongError& e) {
      EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << c.text;
    }
  }
}

TEST(MusicSong, APassLastsUntilTheSongComesBack) {
  const std::string head = kInstrument + "track n inst bass\n  C-3\n";
  struct Case {
    std::string tracks, order;
    double seconds, returnsTo = 0;
  };
  // Speed 6 at 50 ticks a second: 64 rows are 7.68 s.
  const double row = 6 * double(zv::music::kReload50Hz) / 1193182;
  const Case cases[] = {
      {"", "order a a", 128 * row},
      {"track s\n  speed3\n", "order b", 64 * row / 2},
      {"track s\n  tempo100\n", "order b", 64 * 6 / (1193182.0 / (1193180 / 100))},
      // Breaking at row 15 to row 32 of the next position: 16 + 32 rows.
      {"track s\n  @15 break32\n", "order b a", 48 * row},
      // A jump back to position 1 ends the pass where position 1 would play again.
      {"track s\n  @7 jump1\n", "order a a b", 64 * row * 2 + 8 * row, 64 * row},
      // A jump past the end wraps to the start.
      {"track s\n  @3 jump9\n", "order a b a", 64 * row + 4 * row},
  };
  for (const Case& c : cases) {
    auto song = Compile(head + c.tracks + "pattern a n\npattern b n" + (c.tracks.empty() ? "" : " s") + "\n" + c.order);
    EXPECT_NEAR(song.seconds, c.seconds, 1e-6) << c.tracks << c.order;
    EXPECT_NEAR(zvdat::FirstPass(song.song).returnsTo, c.returnsTo, 1e-6) << c.tracks << c.order;
  }
}

// The ten songs of the issue: each compiles, plays at least a minute before it repeats, and
// together they sound every channel and every effect command the player knows.
TEST(MusicSong, TheIssueSongs) {
  const fs::path dir = fs::path(ZV_SOURCE_DIR) / "issue" / "songs";
  std::bitset<zv::amd::kChannels> channels;
  std::bitset<16> commands;
  for (std::string_view member : zv::kSongMembers) {
    std::string stem(member.substr(0, member.find('.')));
    for (char& ch : stem) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    fs::path source = dir / (stem + ".txt");
    ASSERT_TRUE(fs::exists(source)) << source;
    zvdat::CompiledSong song = zvdat::CompileSongFile(source.string());
    EXPECT_GE(song.seconds, 60.0) << member;
    EXPECT_FALSE(song.song.title.empty()) << member;
    EXPECT_NO_THROW(zvdat::BuildAmd(song.song)) << member;
    channels |= song.channels;
    commands |= song.commands;
  }
  EXPECT_TRUE(channels.all());
  for (int c = 0; c <= 9; ++c) EXPECT_TRUE(commands[c]) << "effect command " << c << " is in no song";
}

// The built modules played through the engine and the synthesiser: the first 20 s of each go to
// <build>/screens for listening, and each must sound at a sane level without clipping or gaps.
TEST(MusicSong, TheBuiltSongsSound) {
  const fs::path members = fs::path(ZV_BUILD_DIR) / "issue" / "members";
  const fs::path screens = fs::path(ZV_BUILD_DIR) / "screens";
  ASSERT_TRUE(fs::exists(members / "KAKUKK2.AMD"))
      << members << " holds no songs (the build makes them: target issue_dat)";
  fs::create_directories(screens);
  for (std::string_view member : zv::kSongMembers) {
    fs::path module = members / member;
    ASSERT_TRUE(fs::exists(module)) << module;
    std::ifstream in(module, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples;
    zvdat::RenderAmd(bytes, 20.0,
                     [&](std::span<const int16_t> s) { samples.insert(samples.end(), s.begin(), s.end()); });
    std::string stem(member.substr(0, member.find('.')));
    zv::WriteWavFile((screens / (stem + ".wav")).string(), samples, zv::opl2::kSampleRate);

    const size_t window = zv::opl2::kSampleRate / 4;  // 250 ms
    double total = 0;
    int quiet = 0, longestQuiet = 0, clipped = 0;
    // From the first row on (the sixth tick): nothing sounds before it.
    for (size_t from = zv::opl2::kSampleRate * 6 / 50; from + window <= samples.size(); from += window) {
      double sum = 0;
      for (size_t i = from; i < from + window; ++i) {
        sum += double(samples[i]) * samples[i];
        clipped += samples[i] == 32767 || samples[i] == -32768;
      }
      double rms = std::sqrt(sum / double(window));
      total += sum;
      quiet = rms < 100 ? quiet + 1 : 0;
      longestQuiet = std::max(longestQuiet, quiet);
    }
    double rms = std::sqrt(total / double(samples.size()));
    EXPECT_GT(rms, 1500) << member;  // above -27 dB full scale
    EXPECT_LT(rms, 12000) << member;
    EXPECT_EQ(clipped, 0) << member;
    EXPECT_LE(longestQuiet, 4) << member << ": more than a second of silence";
  }
}

}  // namespace
