// zvdat vgm: an AMD module played through the reader's engine on the PC's audio clock, its
// register writes logged as a VGM 1.51 file for a YM3812 (the same render as zvdat wav).
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "content/song_titles.h"
#include "formats/file_io.h"
#include "formats/vgm.h"
#include "music/amd_module.h"
#include "pc/opl2/opl2.h"
#include "pc/zoz2.h"
#include "zvdat/commands.h"
#include "zvdat/lib/amd_render.h"
#include "zvdat/lib/command_line.h"
#include "zvdat/lib/song_vgm.h"

namespace zvdat {

namespace {

// A text field of the module's header (ZOZ-2, padded with blanks or zeros).
std::string HeaderText(const std::vector<uint8_t>& module, size_t at, size_t size) {
  if (module.size() < at + size) return {};
  std::string zoz(module.begin() + static_cast<ptrdiff_t>(at), module.begin() + static_cast<ptrdiff_t>(at + size));
  zoz.erase(std::find(zoz.begin(), zoz.end(), '\0'), zoz.end());
  while (!zoz.empty() && zoz.back() == ' ') zoz.pop_back();
  return zv::Zoz2ToUtf8(zoz);
}

// The jukebox's label for a song of the issue (by its member name), else the module's header.
zv::VgmTags TagsFor(const std::string& path, const std::vector<uint8_t>& module) {
  zv::VgmTags tags;
  std::string name = std::filesystem::path(path).filename().string();
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
  for (size_t n = 0; n < zv::kSongMembers.size(); ++n) {
    if (zv::kSongMembers[n] != name) continue;
    tags.title = zv::Zoz2ToUtf8(zv::kJukeboxSongs[n].title);
    tags.composer = zv::Zoz2ToUtf8(zv::kJukeboxSongs[n].composer);
    return tags;
  }
  tags.title = HeaderText(module, 0, 24);
  tags.composer = HeaderText(module, 24, 24);
  if (tags.title.empty()) tags.title = std::filesystem::path(path).stem().string();
  return tags;
}

}  // namespace

int CmdVgm(const Args& args) {
  if (args.size() != 3 && args.size() != 4) throw UsageError("");
  const std::string& outPath = args.back();
  double seconds = ParseSongSeconds(args[args.size() - 2]);
  Input in = ReadInput(std::span(args).first(args.size() - 2));
  SongVgm song = RenderSongVgm(in.bytes, seconds, TagsFor(in.memberName.empty() ? in.label : in.memberName, in.bytes));
  if (!song.note.empty()) std::fprintf(stderr, "zvdat vgm: %s\n", song.note.c_str());
  WriteFileAtomic(outPath, song.file);
  const double rate = zv::opl2::kSampleRate;
  std::string loop = "no loop";
  if (song.looped) {
    char s[96];
    std::snprintf(s, sizeof s, "loop from %.2f s (%.2f s)", static_cast<double>(song.loopFrom) / rate,
                  static_cast<double>(song.lengthSamples - song.loopFrom) / rate);
    loop = s;
  }
  std::printf("%s: %.2f s, %s, %zu register writes, from %s\n", outPath.c_str(),
              static_cast<double>(song.lengthSamples) / rate, loop.c_str(), song.writes, in.label.c_str());
  return 0;
}

}  // namespace zvdat
