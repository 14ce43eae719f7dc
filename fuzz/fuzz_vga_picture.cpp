// ZV17B's 320x200 picture display (ShowVgaPicture) on a member of any bytes, in colour or in
// grey as the first byte says.
#include <memory>

#include "fuzz_support.h"
#include "textreader/text_reader.h"
#include "textreader/text_viewer.h"

namespace {

void Entry(zv::Pc& pc, const std::vector<std::string>& commandLine) {
  auto r = std::make_unique<zv::TextReader>(pc);
  if (zv::OpenArchive(pc, r->archive) != zv::ArchiveStatus::Ok) return;
  pc.video.BiosSetMode(3);
  zv::ShowVgaPicture(zv::TextScreenOf(*r), r->archive, "P.PCX", commandLine.at(0) == "1");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::RunPicture(Entry, data, size);
  return 0;
}
