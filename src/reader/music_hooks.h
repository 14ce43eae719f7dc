// Where the reader meets the music: the card detection at start-up, the song player with the
// reader's memory guard and fatal end for a missing member. The player's
// state (z.music.state) is the reader's musicState.
#pragma once
#include <cstdint>

namespace zv {

struct Zv17;

// The AdLib detection; with a card the player gets the reader's hooks and state 255.
bool DetectAdlib(Zv17& z);
// 0 stops the music, 1-10 loads and starts that song; the state becomes its number.
void PlaySong(Zv17& z, uint8_t song);
// Stops the song and releases the module.
void StopSong(Zv17& z);

}  // namespace zv
