// The ten songs by title and composer, as the jukebox lists them and the toolkit tags
// its recordings of them.
#pragma once
#include <array>
#include <string_view>

namespace zv {

struct JukeboxSong {
  std::string_view title;     // ZOZ-2
  std::string_view composer;  // ZOZ-2; empty when the issue names none
};

// Songs 1-10 as the jukebox lists them.
extern const std::array<JukeboxSong, 10> kJukeboxSongs;

}  // namespace zv
