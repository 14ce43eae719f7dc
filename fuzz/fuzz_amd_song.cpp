// The AMD loader and the engine on a module of any bytes: loaded as song 1, played for 3,000
// ticks of the timer interrupt (one minute at 50 Hz), stopped, its blocks freed.
#include "archive/archive.h"
#include "fuzz_support.h"
#include "music/song_player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::PutArchive({{std::string(zv::kSongMembers[0]), zvfuzz::Span(data, size)}});
  zv::Pc pc(zvfuzz::Options(true));
  zv::Archive archive;
  if (zv::OpenArchive(pc, archive) != zv::ArchiveStatus::Ok) __builtin_trap();
  zv::Music music;
  music.state = zv::music::kNoSong;
  zv::PlaySong(pc, archive, music, 1);
  if (music.state != 1) __builtin_trap();
  // The PIT runs at 50 Hz once the song has started: a minute of PC time is 3,000 ticks.
  pc.AdvanceTo(60'000'000'000LL + 10'000'000LL);
  zv::StopSong(pc, music);
  if (pc.heap.BlocksInUse() != 0) __builtin_trap();
  return 0;
}
