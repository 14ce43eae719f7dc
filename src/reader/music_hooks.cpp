#include "reader/music_hooks.h"

#include <string>

#include "music/opl_engine.h"
#include "music/song_player.h"
#include "pc/pc.h"
#include "reader/fatal_exit.h"
#include "reader/memory_guard.h"
#include "reader/zv17_state.h"

namespace zv {

bool DetectAdlib(Zv17& z) {
  if (!AdlibDetect(z.pc)) {
    z.music.state = music::kNoCard;
    return false;
  }
  z.music.state = music::kNoSong;
  z.music.hooks.alloc = [&z](uint32_t size) { return AllocGuarded(z.pc, z.shutdown, size); };
  z.music.hooks.free = [&z](uint8_t* block, uint32_t size) { z.pc.heap.Free(block, size); };
  z.music.hooks.missingMember = [&z](std::string_view member) {
    z.shutdown();
    FatalSilent(z.pc, "member " + std::string(member) + " missing from ZV17.DAT");
  };
  return true;
}

void PlaySong(Zv17& z, uint8_t song) {
  if (z.music.state == music::kNoCard) return;
  PlaySong(z.pc, z.archive, z.music, song);
}

void StopSong(Zv17& z) {
  if (z.music.state != music::kNoCard && z.music.state != music::kNoSong) StopSong(z.pc, z.music);
}

}  // namespace zv
