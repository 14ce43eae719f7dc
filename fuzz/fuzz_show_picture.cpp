// ZV17's picture loader (ShowPicture) on a member of any bytes, in colour or in grey as the
// first byte says, until the key that ends it.
#include "archive/archive.h"
#include "fuzz_support.h"
#include "gfx/mouse.h"
#include "gfx/pcx_picture.h"

namespace {

void Entry(zv::Pc& pc, const std::vector<std::string>& commandLine) {
  zv::Archive archive;
  if (zv::OpenArchive(pc, archive) != zv::ArchiveStatus::Ok) return;
  zv::Display display;
  zv::Mouse mouse;
  zv::MouseReset(pc, mouse);
  uint8_t mode = zv::picture_mode::kNone;
  zv::ShowPicture(pc, display, archive, mouse, "P.PCX", commandLine.at(0) == "1", mode, [] {});
  if (mode > zv::picture_mode::kVbe640x480) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::RunPicture(Entry, data, size);
  return 0;
}
