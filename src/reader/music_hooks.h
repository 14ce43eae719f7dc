// Where the reader meets the music: the card detection at start-up gives the song player the
// reader's memory guard and fatal end for a missing member. The player's state (music.state)
// is the reader's musicState; with a card the reader plays and stops songs through the player
// itself (PlaySong, StopSong in music/song_player.h).
#pragma once

#include "gfx/display.h"

namespace zv {

class Pc;
struct Music;

// The AdLib detection; with a card the player gets the reader's hooks and state 255. The
// hooks keep references to `pc` and `shutdown`.
bool DetectAdlib(Pc& pc, Music& music, const ShutdownHook& shutdown);

}  // namespace zv
