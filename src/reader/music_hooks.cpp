#include "reader/music_hooks.h"

#include "reader/zv17_state.h"

namespace zv {

bool DetectAdlib(Zv17&) { return false; }
void PlaySong(Zv17&, uint8_t) {}
void StopSong(Zv17& z) { z.musicState = 255; }
void JukeboxScreen(Zv17&) {}

}  // namespace zv
