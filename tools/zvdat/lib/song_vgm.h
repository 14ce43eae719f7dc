// A song as a VGM file of whole passes: it ends where the song wraps, and its loop is the pass
// that wraps there, so a player that loops it plays on as the reader does.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/vgm.h"

namespace zvdat {

inline constexpr double kSongVgmMostSeconds = 3600;

struct SongVgm {
  std::vector<uint8_t> file;
  uint64_t lengthSamples = 0;  // chip samples
  bool looped = false;
  uint64_t loopFrom = 0;  // chip sample where the loop starts
  int passes = 0;         // how often the song wrapped in the file (the last at its end)
  size_t writes = 0;
  // One sentence when the file's length is not what was asked, and why; else empty.
  std::string note;
};

// `seconds` of `module` (above 0, at most kSongVgmMostSeconds) rendered to the last wrap at or
// before that time, or, when the song first wraps later, to the end of its first pass. The loop
// is the last pass: from the wrap before it, or in the first pass from where the song first
// played the row it wraps back to. A song that never wraps within kSongVgmMostSeconds gives
// `seconds` without a loop. Throws as RenderAmd does.
SongVgm RenderSongVgm(const std::vector<uint8_t>& module, double seconds, const zv::VgmTags& tags);

}  // namespace zvdat
