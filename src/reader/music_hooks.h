// Where the reader meets the music engine. Until the engine exists there is no card: the
// detection answers false, so musicState stays 0 and the jukebox button stays disabled.
#pragma once
#include <cstdint>

namespace zv {

struct Zv17;

// The AdLib detection.
bool DetectAdlib(Zv17& z);
// Loads and starts song 1-10; musicState becomes its number.
void PlaySong(Zv17& z, uint8_t song);
// Stops the song and releases the module.
void StopSong(Zv17& z);
// The jukebox screen (toolbar button 8); returns to the menu, which rebuilds itself.
void JukeboxScreen(Zv17& z);

}  // namespace zv
