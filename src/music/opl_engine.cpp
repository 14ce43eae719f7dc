/*
 * Plays an AMD module on the PC's AdLib card from the timer interrupt. StartPlayer silences the
 * chip, builds the work area, indexes the tracks and hooks vector 8; each interrupt then makes a
 * short-lived Player over the engine and work area, which hold all state between ticks. A tick
 * either reads a new row of nine channels or continues the effects of the current one, and both
 * end in OPL register writes. StopPlayer must run before the module or work memory goes away.
 */
#include "music/opl_engine.h"

#include <algorithm>
#include <new>

#include "pc/pc.h"

namespace zv {

namespace {

using music::kOperatorOffsets;

// Status reads after each data write, which give the chip time to take the value; detection waits
// longer than playing does.
constexpr int kEngineDelayReads = 22;
constexpr int kDetectDelayReads = 35;

void SetTimerReload(Pc& pc, uint16_t reload) {
  pc.Out(port::kPitMode, 0x36);  // channel 0, low byte then high byte, square wave
  pc.Out(port::kPitChannel0, static_cast<uint8_t>(reload & 0xFF));
  pc.Out(port::kPitChannel0, static_cast<uint8_t>(reload >> 8));
}

// The engine's view of the module and work area while a song plays.
struct Player {
  Pc& pc;
  MusicEngine& engine;
  PlayerWork& work;
  AmdView module;

  void Write(uint8_t reg, uint8_t value) { WriteOpl(pc, reg, value, kEngineDelayReads); }

  // The length byte can say up to 255, but the order list has only 128 entries.
  int SongLength() const { return std::min<int>(module.SongLength(), amd::kOrderListLength); }

  // Offset of the track's first token, or 0 for a track that is missing or numbered too high.
  // Pattern 1, channel 2 is looked up at 1072 + 18 + 4 = 1094.
  uint16_t TrackStart(int pattern, int channel) const {
    uint32_t at = amd::kPatternTableOffset + amd::kPatternBytes * pattern + 2 * channel;
    if (pattern >= module.PatternCount() || !module.Has(at, 2)) return 0;
    uint16_t track = module.Word(at);
    return track < amd::kMaxTracks ? work.trackPointers[track] : 0;
  }

  // Clearing the counters makes each channel read a token on its next row, even if a skip was
  // still running when the old pattern was left.
  void LoadPattern() {
    int pattern = module.OrderEntry(work.orderPosition);
    for (int c = 0; c < amd::kChannels; ++c) {
      work.positions[c] = TrackStart(pattern, c);
      work.counters[c] = 0;
    }
  }

  // The token at the channel's position, or nullopt-like false when the track is missing or the
  // module ends: such a channel stays empty for the rest of the pattern.
  bool TokenAvailable(int c) const {
    uint16_t at = work.positions[c];
    if (at == 0) return false;
    uint8_t b = module.Byte(at);
    return IsSkipToken(b) ? module.Has(at, 1) : module.Has(at, 3);
  }

  int BaseOf(const ChannelRecord& r) const { return music::LinearPitch(r.note, r.octave); }

  // A linear pitch has 344 steps an octave. For 1000 the block is 2 and the F-number 312 + 342 =
  // 654 (28Eh), so A0h gets 8Eh and B0h gets 2Ah. Bit 20h keeps the key on, so the note bends
  // without a new attack.
  void SetPitch(int c, int v) {
    v = std::clamp(v, 0, music::kMaxLinearPitch);
    int fnumber = v % 344 + 342;
    Write(static_cast<uint8_t>(0xA0 + c), static_cast<uint8_t>(fnumber & 0xFF));
    Write(static_cast<uint8_t>(0xB0 + c), static_cast<uint8_t>(0x20 | (v / 344) << 2 | (fnumber >> 8 & 3)));
  }

  // OPL levels are attenuation: 0 is loudest, 63 silent. A curve value of 40 and an instrument
  // level of 10 give 23 + 10 = 33. The modulator follows the volume only when bit 0 of byte 10 is
  // set, as both operators are then heard; otherwise its level shapes the timbre and stays.
  void ApplyVolume(int c) {
    const ChannelRecord& r = work.channels[c];
    if (r.instrument == 0) return;
    auto b = module.Instrument(r.instrument);
    int level = music::kVolumeCurve[std::min<int>(r.volume, 63)];
    uint8_t m = kOperatorOffsets[c];
    int carrier = std::min(63, (63 - level) + work.carrierLevels[c]);
    Write(static_cast<uint8_t>(0x43 + m), static_cast<uint8_t>((b[6] & 0xC0) | carrier));
    int modulator = work.modulatorLevels[c];
    if (b[10] & 1) modulator = std::min(63, (63 - level) + modulator);
    Write(static_cast<uint8_t>(0x40 + m), static_cast<uint8_t>((b[1] & 0xC0) | modulator));
  }

  void StartNote(int c, const AmdEvent& e) {
    if (e.instrument == 0) return;
    auto b = module.Instrument(e.instrument);
    work.carrierLevels[c] = b[6] & 0x3F;
    work.modulatorLevels[c] = b[1] & 0x3F;
    // Command 3 overrides the instrument's levels by decimal digits: 14 sets the carrier to 0
    // (tens not zero) and the modulator to 63 - 7 * 4 = 35. A zero digit leaves that level alone.
    if (e.command == 3) {
      if (e.parameter / 10 % 10 != 0) work.carrierLevels[c] = 0;
      int units = e.parameter % 10;
      if (units != 0) work.modulatorLevels[c] = static_cast<uint8_t>(63 - 7 * units);
    }
    uint8_t m = kOperatorOffsets[c];
    static constexpr std::array<uint8_t, 5> kBases = {0x20, 0x40, 0x60, 0x80, 0xE0};
    // Bytes 0-4 go to the modulator and 5-9 to the carrier, three registers higher. ApplyVolume
    // must follow, since this loop writes the instrument's own levels.
    for (int i = 0; i < 5; ++i) {
      Write(static_cast<uint8_t>(kBases[i] + m), b[i]);
      Write(static_cast<uint8_t>(kBases[i] + m + 3), b[i + 5]);
    }
    ApplyVolume(c);
    Write(static_cast<uint8_t>(0xC0 + c), b[10]);
    int fnumber = music::kFNumbers[(e.note + 11) % 12];
    Write(static_cast<uint8_t>(0xA0 + c), static_cast<uint8_t>(fnumber & 0xFF));
    // Key off before key on: the envelope starts again only when the key bit goes from 0 to 1.
    Write(static_cast<uint8_t>(0xB0 + c), static_cast<uint8_t>(fnumber >> 8 & 3));
    Write(static_cast<uint8_t>(0xB0 + c), static_cast<uint8_t>(0x20 | (e.octave & 7) << 2 | (fnumber >> 8 & 3)));
  }

  // The slide gathers in pitchOffset and the row's note stays as the base. The sum is held between
  // -1 and the highest pitch, and SetPitch plays -1 as 0.
  void Slide(int c, int delta) {
    ChannelRecord& r = work.channels[c];
    int base = BaseOf(r);
    int offset = r.pitchOffset + delta;
    if (base + offset >= music::kMaxLinearPitch) offset = music::kMaxLinearPitch - base;
    if (base + offset < 0) offset = -base - 1;
    r.pitchOffset = static_cast<int16_t>(offset);
    SetPitch(c, base + offset);
  }

  // Moves toward the target without passing it: from 1000 to 1010 at speed 4 it goes 1004, 1008,
  // 1010. The base note is not changed; the offset carries the distance covered.
  void PortamentoStep(int c) {
    ChannelRecord& r = work.channels[c];
    int base = BaseOf(r);
    int current = base + r.pitchOffset;
    int target = r.portaTarget;
    if (current < target) current = std::min(target, current + r.portaSpeed);
    else if (current > target) current = std::max(target, current - r.portaSpeed);
    r.pitchOffset = static_cast<int16_t>(current - base);
    SetPitch(c, current);
  }

  // The parameter's decimal digits are semitones: 47 plays the note, then 4 above, then 7 above,
  // one a tick. A note past 12 moves into the next octave, and past octave 7 it is held at the top
  // note.
  void Arpeggio(int c) {
    ChannelRecord& r = work.channels[c];
    int p = r.parameter & 0x7F;
    if (p == 0) return;
    int phase = r.arpeggioPhase % 3;
    r.arpeggioPhase = static_cast<uint8_t>((phase + 1) % 3);
    int note = r.note + (phase == 1 ? p / 10 : phase == 2 ? p % 10 : 0);
    int octave = r.octave;
    if (note > 12) {
      note -= 12;
      ++octave;
    }
    if (octave >= 8) {
      octave = 7;
      note = 12;
    }
    SetPitch(c, music::LinearPitch(note, octave) + r.pitchOffset);
  }

  void ChangeVolume(int c, int delta) {
    ChannelRecord& r = work.channels[c];
    r.volume = static_cast<uint8_t>(std::clamp(r.volume + delta, 0, 63));
    ApplyVolume(c);
  }

  // The chip's registers cannot be read back, so the shadow keeps the other bits of BDh.
  void SetShadowBit(uint8_t bit, bool on) {
    engine.bdShadow = static_cast<uint8_t>(on ? engine.bdShadow | bit : engine.bdShadow & ~bit);
    Write(0xBD, engine.bdShadow);
  }

  void RowEffect(int c, const AmdEvent& e) {
    ChannelRecord& r = work.channels[c];
    int p = r.parameter;
    switch (r.command) {
      case 0: r.arpeggioPhase = 0; break;
      case 1: Slide(c, p); break;
      case 2: Slide(c, -p); break;
      case 4:
        r.volume = static_cast<uint8_t>(std::min(p, 63));
        ApplyVolume(c);
        break;
      case 5:
        // Only noted here; RowTick jumps once all nine channels have played the row. If several
        // channels ask, the last one wins.
        engine.jumpPending = true;
        engine.jumpPosition = static_cast<uint8_t>(p);
        engine.jumpRow = 0;
        break;
      case 6:
        engine.jumpPending = true;
        engine.jumpPosition = static_cast<uint8_t>(work.orderPosition + 1);
        engine.jumpRow = static_cast<uint8_t>(p & 0x3F);
        break;
      case 7:
        // 0 restores the BIOS rate, 1-31 set the ticks per row, and 32-127 set the tick rate in
        // Hz: 50 gives a reload of 23863. The tick counter is set too, because RowTick has already
        // loaded it with the old speed.
        if (p == 0) {
          SetTimerReload(pc, music::kReloadBios);
        } else if (p < 32) {
          work.speed = static_cast<uint8_t>(p);
          work.tickCounter = static_cast<uint8_t>(p);
        } else {
          SetTimerReload(pc, static_cast<uint16_t>(1'193'180 / p));
        }
        break;
      case 8:
        if (e.note != 0) {
          r.portaTarget = static_cast<uint16_t>(music::LinearPitch(e.note, e.octave));
          PortamentoStep(c);
        }
        break;
      case 9: {
        if (p >= 100) break;
        int d = p % 10;
        // The tens digit picks the action and the units its amount. 25 raises the volume by 5 now
        // and again on each effect tick (TickEffect), while 45 raises it on this row alone.
        switch (p / 10) {
          case 0: SetShadowBit(0x80, d != 0); break;
          case 1: SetShadowBit(0x40, d != 0); break;
          case 2:
          case 4: ChangeVolume(c, d); break;
          case 3:
          case 5: ChangeVolume(c, -d); break;
          default: break;
        }
        break;
      }
      default: break;
    }
  }

  void TickEffect(int c) {
    ChannelRecord& r = work.channels[c];
    int p = r.parameter;
    switch (r.command) {
      case 0: Arpeggio(c); break;
      case 1: Slide(c, p); break;
      case 2: Slide(c, -p); break;
      case 8: PortamentoStep(c); break;
      case 9:
        if (p / 10 == 2) ChangeVolume(c, p % 10);
        else if (p / 10 == 3) ChangeVolume(c, -(p % 10));
        break;
      default: break;
    }
  }

  // The counter's low seven bits are the empty rows still to come, and bit 80h stops effect ticks.
  // Token 83h means three empty rows: this one, then 82h counts down over two more to 80h, and the
  // next row reads a token.
  void ChannelRow(int c) {
    uint8_t& counter = work.counters[c];
    if (counter & 0x7F) {
      --counter;
      return;
    }
    counter = 0;
    if (!TokenAvailable(c)) {
      counter = 0x80;  // missing track or module end: empty, no effect ticks
      return;
    }
    uint16_t at = work.positions[c];
    uint8_t b = module.Byte(at);
    if (IsSkipToken(b)) {
      work.positions[c] = static_cast<uint16_t>(at + 1);
      int rows = std::max(1, b - 0x80);
      counter = static_cast<uint8_t>(0x80 + rows - 1);
      return;
    }
    work.positions[c] = static_cast<uint16_t>(at + 3);
    AmdEvent e = DecodeEvent(b, module.Byte(at + 1), module.Byte(at + 2));
    work.event = e;
    ChannelRecord& r = work.channels[c];
    if (e.instrument != 0) {
      r.instrument = e.instrument;
      r.volume = 63;
    }
    // With command 8 the note is a target to glide to, so the sounding note stays the base and is
    // not struck again.
    if (e.note != 0 && e.command != 8) {
      r.note = e.note;
      r.octave = e.octave;
      r.pitchOffset = 0;
    } else {
      ApplyVolume(c);
    }
    r.command = e.command;
    r.parameter = e.parameter;
    // A zero parameter keeps the earlier speed, so a glide can go on over rows that do not repeat
    // it.
    if (e.parameter != 0) r.portaSpeed = e.parameter;
    // Runs before StartNote, so that a volume set on this row already applies to the attack.
    RowEffect(c, e);
    if (e.command != 8 && e.note != 0) StartNote(c, e);
  }

  // Walks each channel over the rows before `row` of the freshly loaded pattern without playing.
  void SkipTo(int row) {
    for (int c = 0; c < amd::kChannels; ++c) {
      int rows = 0;
      while (rows < row && TokenAvailable(c)) {
        uint16_t at = work.positions[c];
        uint8_t b = module.Byte(at);
        if (IsSkipToken(b)) {
          rows += std::max(1, b - 0x80);
          work.positions[c] = static_cast<uint16_t>(at + 1);
        } else {
          rows += 1;
          work.positions[c] = static_cast<uint16_t>(at + 3);
        }
      }
      // A skip may reach past the target row. Going to row 10 when the last token ends after 13
      // rows leaves 83h: rows 10 to 12 stay empty.
      work.counters[c] = rows > row ? static_cast<uint8_t>(0x80 + (rows - row)) : 0;
    }
  }

  void RowTick() {
    work.tickCounter = work.speed;
    if (work.row == 0) LoadPattern();
    engine.jumpPending = false;
    for (int c = 0; c < amd::kChannels; ++c) ChannelRow(c);
    if (engine.jumpPending) {
      work.orderPosition = engine.jumpPosition;
      work.row = engine.jumpRow;
      // A jump into the middle of a pattern loads it here, because the next RowTick loads one only
      // at row 0.
      if (work.orderPosition < SongLength() && work.row != 0) {
        LoadPattern();
        SkipTo(work.row);
      }
    } else if (++work.row >= amd::kRows) {
      work.row = 0;
      ++work.orderPosition;
    }
    // The song starts over at its end, and also after a jump beyond it.
    if (work.orderPosition >= SongLength()) {
      work.orderPosition = 0;
      work.row = 0;
    }
  }

  void Tick() {
    // At speed 6 a row tick is followed by five effect ticks.
    if (work.tickCounter > 1) {
      --work.tickCounter;
      for (int c = 0; c < amd::kChannels; ++c)
        if (!(work.counters[c] & 0x80)) TickEffect(c);
    } else {
      RowTick();
    }
  }
};

}  // namespace

void WriteOpl(Pc& pc, uint8_t reg, uint8_t value, int delayReads) {
  pc.Out(port::kOplAddress, reg);
  for (int i = 0; i < 6; ++i) pc.In(port::kOplAddress);
  pc.Out(port::kOplData, value);
  for (int i = 0; i < delayReads; ++i) pc.In(port::kOplAddress);
}

// Checks the card by its timer 1: after a reset the status bits must be clear, and after a count
// from FFh they must show the timer expired (C0h). An absent card reads FFh and fails the first
// test.
bool AdlibDetect(Pc& pc) {
  auto write = [&pc](uint8_t reg, uint8_t value) { WriteOpl(pc, reg, value, kDetectDelayReads); };
  write(0x04, 0x60);
  write(0x04, 0x80);
  uint8_t s1 = pc.In(port::kOplAddress);
  write(0x02, 0xFF);
  write(0x04, 0x21);
  int64_t deadline = pc.Now() + 80'000'000;
  while (pc.Now() < deadline) pc.Idle(deadline);
  uint8_t s2 = pc.In(port::kOplAddress);
  write(0x04, 0x60);
  write(0x04, 0x80);
  return (s1 & 0xE0) == 0 && (s2 & 0xE0) == 0xC0;
}

void SilenceChip(Pc& pc, MusicEngine& engine) {
  WriteOpl(pc, 0x02, 0x01, kEngineDelayReads);
  if (pc.In(port::kOplAddress) & 0x40) return;  // an absent card reads FFh
  engine.playing = true;
  for (int reg = 0x01; reg <= 0xFF; ++reg)
    WriteOpl(pc, static_cast<uint8_t>(reg), reg >= 0x40 && reg <= 0x5F ? 0x3F : 0x00, kEngineDelayReads);
  // Must follow the loop, which clears register 1: this bit lets the chip use the waveforms
  // written to E0h and up.
  WriteOpl(pc, 0x01, 0x20, kEngineDelayReads);
}

// The module and work memory stay the caller's and must outlive the playing. The work area is
// built in place, so it needs the size and alignment of PlayerWork.
void StartPlayer(Pc& pc, MusicEngine& engine, const uint8_t* module, uint32_t size, uint8_t* work) {
  engine.module = module;
  engine.moduleSize = std::min(size, amd::kMaxModuleBytes);
  SilenceChip(pc, engine);
  engine.work = new (work) PlayerWork{};
  IndexTracks(AmdView(engine.module, engine.moduleSize), engine.work->trackPointers);
  engine.work->tickCounter = 6;
  engine.work->speed = 6;
  engine.jumpPending = false;
  // Interrupts are held off so that no tick arrives between the new vector and the new rate. On a
  // second start without a stop the saved vector is kept, or the player's own handler would be
  // saved as the old one.
  pc.Cli();
  if (!engine.hooked) engine.savedVector = pc.timer.GetVector(8);
  engine.hooked = true;
  pc.timer.SetVector(8, [&pc, &engine] {
    PlayerTick(pc, engine);
    // End of interrupt: without it the controller would deliver no further timer ticks.
    pc.Out(port::kPicCommand, 0x20);
  });
  SetTimerReload(pc, music::kReload50Hz);
  pc.Sti();
}

// The timer goes back before the work area is let go, so no tick runs on it. Calling this with
// nothing hooked still silences the chip.
void StopPlayer(Pc& pc, MusicEngine& engine) {
  if (engine.hooked) {
    pc.Cli();
    SetTimerReload(pc, music::kReloadBios);
    pc.timer.SetVector(8, engine.savedVector);
    engine.savedVector = nullptr;
    engine.hooked = false;
    pc.Sti();
  }
  engine.work = nullptr;
  engine.module = nullptr;
  engine.moduleSize = 0;
  SilenceChip(pc, engine);
}

void PlayerTick(Pc& pc, MusicEngine& engine) {
  if (!engine.playing || engine.work == nullptr) return;
  Player{pc, engine, *engine.work, AmdView(engine.module, engine.moduleSize)}.Tick();
}

}  // namespace zv
