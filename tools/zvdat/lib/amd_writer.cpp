/*
 * Turns a song held as instruments, order list, patterns and tracks into module bytes. EncodeTrack
 * packs a channel's rows into tokens through EncodeEvent, and BuildAmd copies such tokens
 * unchanged behind a header and tables at fixed offsets.
 */
#include "zvdat/lib/amd_writer.h"

#include <stdexcept>

namespace zvdat {

namespace {

void PutWord(std::vector<uint8_t>& out, uint32_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v & 0xFF);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Longer text is cut at `room`; shorter text leaves the buffer's zeros after it, so text that
// fills its room has no terminator.
void PutText(std::vector<uint8_t>& out, uint32_t at, const std::string& text, size_t room) {
  for (size_t i = 0; i < text.size() && i < room; ++i) out[at + i] = static_cast<uint8_t>(text[i]);
}

}  // namespace

// The instrument number is split: its low four bits go into the second byte, its fifth into bit 0
// of the third. Instrument 17, octave 4, note 1 gives 10h plus the command, then 19h.
std::array<uint8_t, 3> EncodeEvent(const AmdRow& row) {
  return {static_cast<uint8_t>(row.parameter & 0x7F),
          static_cast<uint8_t>((row.command & 0x0F) | (row.instrument & 0x0F) << 4),
          static_cast<uint8_t>((row.instrument >> 4 & 1) | (row.octave & 7) << 1 | (row.note & 0x0F) << 4)};
}

std::vector<uint8_t> EncodeTrack(const std::array<std::optional<AmdRow>, zv::amd::kRows>& rows) {
  std::vector<uint8_t> out;
  int empty = 0;
  auto flush = [&] {
    // An event's first byte stays below 80h, so a skip token is told apart by its high bit. Runs
    // of 1 to 64 rows give 81h to C0h.
    if (empty > 0) out.push_back(static_cast<uint8_t>(0x80 + empty));
    empty = 0;
  };
  for (const auto& row : rows) {
    if (!row) {
      ++empty;
      continue;
    }
    flush();
    auto bytes = EncodeEvent(*row);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  flush();
  return out;
}

std::vector<uint8_t> BuildAmd(const AmdSong& song) {
  using namespace zv::amd;
  if (song.instruments.size() > kInstrumentCount) throw std::invalid_argument("more than 26 instruments");
  if (song.order.size() > kOrderListLength) throw std::invalid_argument("more than 128 order positions");
  if (song.patterns.empty() || song.patterns.size() > 256) throw std::invalid_argument("1 to 256 patterns needed");
  // The last two bytes are the track count; track records are appended after them, so everything
  // before has its final place now.
  std::vector<uint8_t> out(kPatternTableOffset + kPatternBytes * song.patterns.size() + 2, 0);
  PutText(out, 0, song.title, 24);
  PutText(out, 24, song.composer, 24);
  for (size_t i = 0; i < song.instruments.size(); ++i) {
    uint32_t at = kInstrumentsOffset + kInstrumentStride * static_cast<uint32_t>(i);
    PutText(out, at, song.instruments[i].name, kInstrumentRegisterSkip);
    for (int b = 0; b < kInstrumentBytes; ++b) out[at + kInstrumentRegisterSkip + b] = song.instruments[i].registers[b];
  }
  out[kSongLengthOffset] = static_cast<uint8_t>(song.order.size());
  // Stored less one, so that 256 patterns fit a byte as 255.
  out[kPatternCountOffset] = static_cast<uint8_t>(song.patterns.size() - 1);
  for (size_t i = 0; i < song.order.size(); ++i) out[kOrderListOffset + i] = song.order[i];
  for (size_t p = 0; p < song.patterns.size(); ++p)
    for (int c = 0; c < kChannels; ++c)
      PutWord(out, kPatternTableOffset + kPatternBytes * static_cast<uint32_t>(p) + 2 * c, song.patterns[p][c]);
  uint32_t countAt = kPatternTableOffset + kPatternBytes * static_cast<uint32_t>(song.patterns.size());
  PutWord(out, countAt, static_cast<uint16_t>(song.tracks.size()));
  for (const auto& [number, tokens] : song.tracks) {
    out.push_back(static_cast<uint8_t>(number & 0xFF));
    out.push_back(static_cast<uint8_t>(number >> 8));
    out.insert(out.end(), tokens.begin(), tokens.end());
  }
  if (out.size() > kMaxModuleBytes) throw std::invalid_argument("module of 64 KB or more");
  return out;
}

}  // namespace zvdat
