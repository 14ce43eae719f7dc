// zvdat png: a picture member of an archive as a PNG file.
#include <stdexcept>

#include "zvdat/commands.h"
#include "zvdat/lib/archive_file.h"
#include "zvdat/lib/pcx.h"

namespace zvdat {

int CmdPng(const Args& args) {
  if (args.size() != 3) throw std::invalid_argument("usage: zvdat png ARCHIVE MEMBER OUT.png");
  ArchiveListing archive = ReadArchive(args[0]);
  const ArchiveListing::Entry* entry = archive.Find(args[1]);
  if (!entry) throw std::runtime_error(args[0] + ": no member named " + args[1]);
  Bytes png;
  try {
    png = PcxToPng(archive.MemberBytes(*entry));
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(args[1] + ": " + e.what());
  }
  WriteFileAtomic(args[2], png);
  return 0;
}

}  // namespace zvdat
