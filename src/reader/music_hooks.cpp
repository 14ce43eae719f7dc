/*
 * Detects the sound card and, when there is one, wires the song player to the reader's memory and
 * error handling.
 */
#include "reader/music_hooks.h"

#include <string>

#include "music/opl_engine.h"
#include "music/song_player.h"
#include "pc/pc.h"
#include "reader/fatal_exit.h"
#include "reader/memory_guard.h"

namespace zv {

bool DetectAdlib(Pc& pc, Music& music, const ShutdownHook& shutdown) {
  // Without a card the hooks stay untouched, so callers compare the state with kNoCard before
  // using the player.
  if (!AdlibDetect(pc)) {
    music.state = music::kNoCard;
    return false;
  }
  music.state = music::kNoSong;
  music.hooks.alloc = [&pc, &shutdown](uint32_t size) { return AllocGuarded(pc, shutdown, size); };
  music.hooks.free = [&pc](uint8_t* block, uint32_t size) { pc.heap.Free(block, size); };
  music.hooks.missingMember = [&pc, &shutdown](std::string_view member) {
    // Runs first, so text mode is back before the message.
    shutdown();
    FatalSilent(pc, "member " + std::string(member) + " missing from ZV17.DAT");
  };
  return true;
}

}  // namespace zv
