// zvdat png: a picture, a member of an archive or a PCX file, as a PNG file.
#include <stdexcept>

#include "formats/pcx.h"
#include "zvdat/commands.h"
#include "zvdat/lib/archive_file.h"
#include "zvdat/lib/command_line.h"

namespace zvdat {

int CmdPng(const Args& args) {
  if (args.size() < 2) throw UsageError("");
  Input in = ReadInput(std::span(args).first(args.size() - 1));
  Bytes png;
  try {
    // A member of an archive as the readers show it; a file of its own as PCX has it.
    png = in.memberName.empty() ? PcxToPng(in.bytes) : EncodePng(ReadPcxMember(in.bytes));
  } catch (const std::runtime_error& e) {
    throw std::runtime_error((in.memberName.empty() ? in.label : in.memberName) + " is not a picture: " + e.what());
  }
  WriteFileAtomic(args.back(), png);
  return 0;
}

}  // namespace zvdat
