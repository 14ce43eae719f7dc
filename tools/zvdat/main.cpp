// zvdat: builds, lists and unpacks the archive of an issue of the magazine.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "zvdat/commands.h"

namespace {
struct Command {
  const char* name;
  int (*run)(const zvdat::Args&);
  const char* usage;
};

constexpr Command kCommands[] = {
    {"build", zvdat::CmdBuild, "build ISSUEDIR OUT.DAT [--members DIR]... [--strict]"},
    {"pack", zvdat::CmdPack, "pack OUT.DAT NAME=FILE|NAME=article:FILE ..."},
    {"list", zvdat::CmdList, "list ARCHIVE"},
    {"extract", zvdat::CmdExtract, "extract ARCHIVE NAME [OUT]"},
    {"cat", zvdat::CmdCat, "cat ARCHIVE NAME"},
    {"png", zvdat::CmdPng, "png ARCHIVE MEMBER OUT.png"},
    {"opl", zvdat::CmdOpl, "opl LOG|FILE.vgm OUT.wav"},
    {"wav", zvdat::CmdWav, "wav SONG.AMD SECONDS OUT.wav"},
    {"vgm", zvdat::CmdVgm, "vgm SONG.AMD SECONDS OUT.vgm"},
    {"song", zvdat::CmdSong, "song SOURCE.txt OUT.AMD [--quiet]"},
};

void PrintUsage(std::FILE* to) {
  std::fprintf(to, "usage: zvdat COMMAND ...\n");
  for (const Command& c : kCommands) std::fprintf(to, "  zvdat %s\n", c.usage);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return 2;
  }
  std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintUsage(stdout);
    return 0;
  }
  for (const Command& c : kCommands) {
    if (name == c.name) {
      try {
        return c.run(zvdat::Args(argv + 2, argv + argc));
      } catch (const std::exception& e) {
        std::fprintf(stderr, "zvdat %s: %s\n", c.name, e.what());
        return 1;
      }
    }
  }
  std::fprintf(stderr, "zvdat: unknown command '%s'\n", name.c_str());
  PrintUsage(stderr);
  return 2;
}
