// zvdat song: a song in the text notation compiled to an AMD module.
#include <cstdio>
#include <stdexcept>

#include "zvdat/commands.h"
#include "zvdat/lib/amd_song.h"
#include "zvdat/lib/archive_file.h"
#include "zvdat/lib/command_line.h"

namespace zvdat {

int CmdSong(const Args& args) {
  bool quiet = args.size() == 3 && args[2] == "--quiet";
  if (args.size() != 2 && !quiet) throw UsageError("");
  CompiledSong compiled;
  try {
    compiled = CompileSongFile(args[0]);
  } catch (const SongError& e) {
    // The message already names the file and line.
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::vector<uint8_t> bytes = BuildAmd(compiled.song);
  WriteFileAtomic(args[1], bytes);
  if (!quiet)
    std::printf("%s: %zu bytes, %zu patterns, %zu positions, %.1f s before it repeats, channels used %zu\n",
                args[1].c_str(), bytes.size(), compiled.song.patterns.size(), compiled.song.order.size(),
                compiled.seconds, compiled.channels.count());
  return 0;
}

}  // namespace zvdat
