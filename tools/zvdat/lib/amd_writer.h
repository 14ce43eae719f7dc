// AMD module bytes from parts: instruments, an order list, patterns of track numbers and the
// tracks' rows. What the song compiler emits and what the music tests build fixtures with.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "music/amd_module.h"

namespace zvdat {

struct AmdInstrument {
  std::string name;                     // up to 23 bytes, not read by the player
  std::array<uint8_t, 11> registers{};  // mod 20/40/60/80/E0, car 23/43/63/83/E3, C0
};

// One row of one channel.
struct AmdRow {
  uint8_t note = 0;  // 0 none, 1-12
  uint8_t octave = 0;
  uint8_t instrument = 0;
  uint8_t command = 0;
  uint8_t parameter = 0;
};

struct AmdSong {
  std::string title;  // header bytes the player does not read
  std::string composer;
  std::vector<AmdInstrument> instruments;                          // at most 26, numbered from 1
  std::vector<uint8_t> order;                                      // pattern numbers; its size is the song length
  std::vector<std::array<uint16_t, zv::amd::kChannels>> patterns;  // track numbers by channel
  // Track records in file order: number, then tokens (see EncodeTrack).
  std::vector<std::pair<uint16_t, std::vector<uint8_t>>> tracks;
};

// The 3 bytes of one event.
std::array<uint8_t, 3> EncodeEvent(const AmdRow& row);
// A track's tokens for 64 rows: events, and skip tokens for runs of empty rows.
std::vector<uint8_t> EncodeTrack(const std::array<std::optional<AmdRow>, zv::amd::kRows>& rows);
// The whole module. Throws std::invalid_argument for more than 26 instruments, 128 order
// positions or 256 patterns, or a module of 64 KB or more.
std::vector<uint8_t> BuildAmd(const AmdSong& song);

}  // namespace zvdat
