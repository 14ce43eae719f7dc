#include "music/song_player.h"

#include <algorithm>
#include <cstring>

#include "pc/pc.h"
#include "rtl/dos_file.h"

namespace zv {

namespace {

uint8_t* Allocate(Pc& pc, Music& music, uint32_t size) {
  return music.hooks.alloc ? music.hooks.alloc(size) : pc.heap.Alloc(size);
}

void Release(Pc& pc, Music& music, uint8_t*& block, uint32_t size) {
  if (block == nullptr) return;
  if (music.hooks.free) music.hooks.free(block, size);
  else pc.heap.Free(block, size);
  block = nullptr;
}

// The module block is never empty, so that a member of 0 bytes still has an address.
uint32_t BlockSize(uint16_t moduleSize) { return std::max<uint32_t>(moduleSize, 1); }

void FreeBlocks(Pc& pc, Music& music) {
  Release(pc, music, music.work, music::kWorkAreaBytes);
  Release(pc, music, music.module, BlockSize(music.moduleSize));
  music.moduleSize = 0;
}

}  // namespace

void StopSong(Pc& pc, Music& music) {
  StopPlayer(pc, music.engine);  // the interrupt reads both blocks: unhook it first
  music.state = music::kNoSong;
  FreeBlocks(pc, music);
}

void PlaySong(Pc& pc, const Archive& archive, Music& music, uint8_t song) {
  if (song == music.state) return;
  if (song > music::kSongCount) return;
  if (music.state >= 1 && music.state <= 254) StopSong(pc, music);
  if (song == 0) return;

  std::string_view member = kSongMembers[song - 1];
  Dos::Handle file = 0;
  int index = OpenMember(pc, archive, file, member);
  if (index == 0) {
    if (music.hooks.missingMember) music.hooks.missingMember(member);
    return;
  }
  // Offsets inside the module are 16-bit: a larger member keeps its first 65,535 bytes.
  uint32_t length = static_cast<uint32_t>(std::max(archive.directory[index].length, 0));
  music.moduleSize = static_cast<uint16_t>(std::min(length, amd::kMaxModuleBytes));
  music.module = Allocate(pc, music, BlockSize(music.moduleSize));
  if (music.module != nullptr) music.work = Allocate(pc, music, music::kWorkAreaBytes);
  if (music.module == nullptr || music.work == nullptr) {
    pc.dos.Close(file);
    FreeBlocks(pc, music);
    return;
  }
  uint32_t filled = ReadUpTo(pc.dos, file, music.module, music.moduleSize);
  // A short read leaves zeros, never stale heap bytes, for the engine to find.
  std::memset(music.module + filled, 0, BlockSize(music.moduleSize) - filled);
  pc.dos.Close(file);

  music.state = song;
  StartPlayer(pc, music.engine, music.module, music.moduleSize, music.work);
}

}  // namespace zv
