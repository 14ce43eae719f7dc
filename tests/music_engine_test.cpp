// The playback engine on register streams: what a tick writes to the chip, row by row.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "music/opl_engine.h"
#include "pc/pc.h"
#include "zvdat/lib/amd_writer.h"

namespace {

using Write = std::pair<uint8_t, uint8_t>;
using Rows = std::array<std::optional<zvdat::AmdRow>, zv::amd::kRows>;

struct Recorder {
  std::vector<Write> writes;
};

constexpr std::array<uint8_t, 11> kPiano = {0x01, 0x4F, 0xF1, 0x53, 0x00, 0x11, 0x05, 0xD2, 0x74, 0x01, 0x06};
constexpr std::array<uint8_t, 11> kOrgan = {0x21, 0x10, 0xF0, 0x00, 0x00, 0x21, 0x08, 0xF0, 0x00, 0x00, 0x01};

// A song of `patterns` patterns; channel c of pattern p plays track p * 9 + c.
zvdat::AmdSong MakeSong(std::vector<std::array<Rows, 9>> patterns, std::vector<uint8_t> order) {
  zvdat::AmdSong song;
  song.instruments = {{"piano", kPiano}, {"organ", kOrgan}};
  song.order = std::move(order);
  for (size_t p = 0; p < patterns.size(); ++p) {
    std::array<uint16_t, 9> numbers{};
    for (int c = 0; c < 9; ++c) {
      numbers[c] = static_cast<uint16_t>(p * 9 + c);
      song.tracks.emplace_back(numbers[c], zvdat::EncodeTrack(patterns[p][c]));
    }
    song.patterns.push_back(numbers);
  }
  return song;
}

zvdat::AmdRow Note(uint8_t note, uint8_t octave, uint8_t instrument = 1, uint8_t command = 0, uint8_t parameter = 0) {
  return {note, octave, instrument, command, parameter};
}
zvdat::AmdRow Effect(uint8_t command, uint8_t parameter) { return {0, 0, 0, command, parameter}; }

struct EngineRig {
  zv::Pc pc;
  Recorder recorder;
  zv::MusicEngine engine;
  std::vector<uint8_t> module;
  std::vector<uint8_t> work = std::vector<uint8_t>(zv::music::kWorkAreaBytes);

  explicit EngineRig(const std::vector<uint8_t>& bytes) : module(bytes) {
    pc.audio.SetWriteTap([this](uint64_t, uint8_t reg, uint8_t value) { recorder.writes.emplace_back(reg, value); });
    zv::StartPlayer(pc, engine, module.data(), static_cast<uint32_t>(module.size()), work.data());
    recorder.writes.clear();
  }
  explicit EngineRig(const zvdat::AmdSong& song) : EngineRig(zvdat::BuildAmd(song)) {}
  ~EngineRig() { zv::StopPlayer(pc, engine); }

  std::vector<Write> Tick() {
    recorder.writes.clear();
    zv::PlayerTick(pc, engine);
    return recorder.writes;
  }
  // Runs ticks up to and including the row tick of `row` (speed 6 from the start).
  void ToRow(int row) {
    for (int i = 0; i < 6 * (row + 1); ++i) Tick();
  }
  zv::PlayerWork& Work() { return *engine.work; }
};

std::vector<Write> Only(const std::vector<Write>& writes, uint8_t from, uint8_t to) {
  std::vector<Write> out;
  for (auto w : writes)
    if (w.first >= from && w.first <= to) out.push_back(w);
  return out;
}

TEST(MusicEngine, NoteStartWritesInstrumentVolumeAndRestartsTheKey) {
  std::array<Rows, 9> p{};
  p[4][0] = Note(10, 4);  // A4 on channel 4 (operators 09h and 0Ch)
  EngineRig rig(MakeSong({p}, {0}));
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(rig.Tick().empty()) << "tick " << i + 1;
  auto writes = rig.Tick();
  // 577 = 241h: A0h gets 41h, B0h first the F-number's top bits alone, then with key-on.
  std::vector<Write> expected = {{0x29, 0x01}, {0x2C, 0x11}, {0x49, 0x4F}, {0x4C, 0x05}, {0x69, 0xF1}, {0x6C, 0xD2},
                                 {0x89, 0x53}, {0x8C, 0x74}, {0xE9, 0x00}, {0xEC, 0x01}, {0x4C, 0x05}, {0x49, 0x4F},
                                 {0xC4, 0x06}, {0xA4, 0x41}, {0xB4, 0x02}, {0xB4, 0x32}};
  EXPECT_EQ(writes, expected);
}

TEST(MusicEngine, RowAndEffectTicksAtSpeedsSixAndOne) {
  std::array<Rows, 9> p{};
  for (int r = 0; r < 64; ++r) p[0][r] = Effect(1, 1);  // a slide: one pitch write pair per tick
  EngineRig rig(MakeSong({p}, {0}));
  // Speed 6: every tick writes the pitch once the first row has set the command.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(rig.Tick().empty());
  for (int i = 0; i < 12; ++i) EXPECT_EQ(Only(rig.Tick(), 0xA0, 0xB8).size(), 2u) << i;
  EXPECT_EQ(rig.Work().row, 2);

  std::array<Rows, 9> fast{};
  fast[0][0] = Effect(7, 1);
  fast[1][1] = Note(1, 4);
  fast[1][2] = Note(3, 4, 1, 1, 5);  // a slide that never gets an effect tick at speed 1
  EngineRig one(MakeSong({fast}, {0}));
  one.ToRow(0);
  EXPECT_EQ(one.Work().speed, 1);
  EXPECT_EQ(one.Work().row, 1);
  EXPECT_EQ(Only(one.Tick(), 0xB1, 0xB1).size(), 2u);  // row 1: note start
  auto row2 = one.Tick();
  EXPECT_EQ(one.Work().row, 3);
  // Row 2: the slide's row step and the note start; then empty rows write nothing.
  EXPECT_EQ(Only(row2, 0xB1, 0xB1).size(), 3u);
  EXPECT_TRUE(one.Tick().empty());
}

TEST(MusicEngine, SlidesClampAtTheEndsOfThePitchRange) {
  struct Case {
    uint8_t note, octave, command, parameter;
    int pitch;
  };
  for (Case c : {Case{12, 7, 1, 50, 2713}, Case{1, 0, 2, 50, 0}, Case{10, 4, 1, 10, 1611 + 60}}) {
    std::array<Rows, 9> p{};
    p[0][0] = Note(c.note, c.octave, 1, c.command, c.parameter);
    EngineRig rig(MakeSong({p}, {0}));
    rig.ToRow(0);
    for (int i = 0; i < 5; ++i) rig.Tick();
    const auto& regs = rig.pc.opl.Registers();
    int fnumber = regs[0xA0] | (regs[0xB0] & 3) << 8;
    int pitch = (regs[0xB0] >> 2 & 7) * 344 + fnumber - 342;
    EXPECT_EQ(pitch, c.pitch) << int(c.note) << "/" << int(c.octave);
    EXPECT_TRUE(regs[0xB0] & 0x20) << "slides keep the key on";
  }
}

TEST(MusicEngine, ArpeggioCyclesAndWrapsIntoTheNextOctave) {
  auto pitches = [](uint8_t note, uint8_t octave, uint8_t parameter) {
    std::array<Rows, 9> p{};
    p[0][0] = Note(note, octave, 1, 0, parameter);
    EngineRig rig(MakeSong({p}, {0}));
    rig.ToRow(0);
    std::vector<std::pair<int, int>> out;  // block, F-number
    for (int i = 0; i < 3; ++i) {
      rig.Tick();
      const auto& regs = rig.pc.opl.Registers();
      out.emplace_back(regs[0xB0] >> 2 & 7, regs[0xA0] | (regs[0xB0] & 3) << 8);
    }
    return out;
  };
  // A3, C#4, E4.
  EXPECT_EQ(pitches(10, 3, 47), (std::vector<std::pair<int, int>>{{3, 577}, {4, 363}, {4, 432}}));
  // B7 + 1 stays at B7.
  EXPECT_EQ(pitches(12, 7, 12), (std::vector<std::pair<int, int>>{{7, 647}, {7, 647}, {7, 647}}));
}

TEST(MusicEngine, JumpsBreaksAndTheirTargets) {
  std::array<Rows, 9> first{}, second{}, third{};
  first[8][0] = Effect(6, 70);  // break to row 6 of the next position
  second[0][2] = Note(1, 4);
  second[0][6] = Note(5, 4);    // row 6: E
  second[0][7] = Effect(5, 9);  // jump past the song length: back to 0, 0
  third[0][0] = Note(8, 2);
  EngineRig rig(MakeSong({first, second, third}, {0, 1, 2}));
  rig.ToRow(0);
  EXPECT_EQ(rig.Work().orderPosition, 1);
  EXPECT_EQ(rig.Work().row, 6);
  for (int i = 0; i < 6; ++i) rig.Tick();  // row 6 of pattern 1 sounds E, not the C of row 2
  const auto& regs = rig.pc.opl.Registers();
  EXPECT_EQ(regs[0xA0] | (regs[0xB0] & 3) << 8, 432);
  for (int i = 0; i < 6; ++i) rig.Tick();
  EXPECT_EQ(rig.Work().orderPosition, 0);
  EXPECT_EQ(rig.Work().row, 0);
}

TEST(MusicEngine, SpeedAndTempoCommand) {
  struct Case {
    uint8_t parameter;
    std::optional<uint32_t> reload;
    int speed;
  };
  for (Case c : {Case{50, 23863, 6}, Case{0, 65535, 6}, Case{20, std::nullopt, 20}}) {
    std::array<Rows, 9> p{};
    p[0][0] = Effect(7, c.parameter);
    EngineRig rig(MakeSong({p}, {0}));
    rig.ToRow(0);
    EXPECT_EQ(rig.pc.timer.Reload(), c.reload.value_or(zv::music::kReload50Hz)) << int(c.parameter);
    EXPECT_EQ(rig.Work().speed, c.speed);
  }
}

TEST(MusicEngine, LevelsCommandAndVolumeZero) {
  // Command 3, parameter 7: carrier level as the instrument has it (5), modulator 63 - 49 = 14.
  std::array<Rows, 9> p{};
  p[0][0] = Note(1, 4, 1, 3, 7);
  p[0][1] = Effect(4, 0);
  EngineRig rig(MakeSong({p}, {0}));
  rig.ToRow(0);
  EXPECT_EQ(rig.Work().carrierLevels[0], 5);
  EXPECT_EQ(rig.Work().modulatorLevels[0], 14);
  auto writes = rig.Tick();
  for (int i = 0; i < 5; ++i) writes = rig.Tick();
  // A row without a note first applies the volume it has (63), then command 4 sets 0: the carrier
  // fully attenuated with its key scale bits kept, the FM modulator unscaled.
  EXPECT_EQ(Only(writes, 0x40, 0x45), (std::vector<Write>{{0x43, 0x05}, {0x40, 0x4E}, {0x43, 0x3F}, {0x40, 0x4E}}));
}

TEST(MusicEngine, HostileModuleStaysInsideItsBuffers) {
  std::array<Rows, 9> p{};
  p[0][0] = Note(1, 4);
  auto song = MakeSong({p}, {0, 7, 200});  // patterns that do not exist
  song.patterns[0][3] = 999;               // a track number beyond the table
  song.tracks.emplace_back(4000, std::vector<uint8_t>{0xC0});
  auto bytes = zvdat::BuildAmd(song);
  bytes[zv::amd::kSongLengthOffset] = 250;  // order positions beyond the list
  for (size_t cut : {bytes.size(), bytes.size() - 2, size_t{1100}, size_t{900}, size_t{0}}) {
    std::vector<uint8_t> head(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    EngineRig rig(head);
    for (int i = 0; i < 6 * 64 * 5; ++i) rig.Tick();
    EXPECT_LT(rig.Work().orderPosition, zv::amd::kOrderListLength);
  }
}

}  // namespace
