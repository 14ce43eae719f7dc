// The jukebox: ten songs and a stop mark, each a radio mark with its label; a click plays the
// song (or stops the music) and moves the lit mark.
#pragma once
#include <cstdint>
#include <string>

namespace zv {

struct Archive;
struct Config;
struct Music;
struct SidePage;

// The jukebox screen (toolbar button 8), with a sound card; returns to the menu, which rebuilds itself.
void JukeboxScreen(const SidePage& page, const Config& config, const Archive& archive, Music& music);

// Where song n's mark (0: the stop mark) lies: its top left corner; it covers 27×27 pixels.
struct JukeboxMark {
  int16_t x, y;
};
JukeboxMark JukeboxMarkAt(int n);

// The label of song 1-10: the title padded to 19 characters, then the composer in parentheses
// (six question marks when none). A title of 19 characters or more gets its title alone; the
// composer is drawn below it (JukeboxLabelOverflow).
std::string JukeboxLabel(int n);
// The composer line drawn under a full-width title, or empty.
std::string JukeboxLabelOverflow(int n);

}  // namespace zv
