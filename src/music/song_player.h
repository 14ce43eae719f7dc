// The songs of the archive: loading song n into two heap blocks (the module and the engine's
// work area) and handing it to the engine, and stopping it again before the blocks go.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "archive/archive.h"
#include "music/opl_engine.h"

namespace zv {

class Pc;

namespace music {
inline constexpr uint8_t kNoCard = 0;
inline constexpr uint8_t kNoSong = 255;
inline constexpr int kSongCount = 10;
}  // namespace music

// How the music gets memory and what happens when a member is missing. The program passes its
// guarded allocator and its fatal exit; without hooks the PC's heap is used and a failure just
// leaves the music off.
struct MusicHooks {
  std::function<uint8_t*(uint32_t size)> alloc;
  std::function<void(uint8_t* block, uint32_t size)> free;
  std::function<void(std::string_view member)> missingMember;
};

struct Music {
  uint8_t state = music::kNoCard;  // 0 no card, 255 no song, 1-10 the song playing
  uint16_t moduleSize = 0;
  uint8_t* module = nullptr;
  uint8_t* work = nullptr;
  MusicEngine engine;
  MusicHooks hooks;
};

// 0 stops the music, 1-10 plays that song from the start; the song already playing goes on.
// Numbers above 10 are ignored.
void PlaySong(Pc& pc, const Archive& archive, Music& music, uint8_t song);
// Stops the engine, then frees the blocks; state becomes 255.
void StopSong(Pc& pc, Music& music);

}  // namespace zv
