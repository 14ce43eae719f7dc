// OpenArchive and OpenMember on arbitrary archive bytes: every member is opened and read whole.
#include <vector>

#include "archive/archive.h"
#include "fuzz_support.h"
#include "pc/pc.h"

// Stores the input as ZV17.DAT and gives up early if its directory is refused. Otherwise it tries
// entries 1 to entryCount in turn and skips those that do not open.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::Put("ZV17.DAT", data, size);
  zv::PcOptions options;
  options.dosDirectory = zvfuzz::Dir();
  zv::Pc pc(options);
  zv::Archive archive;
  if (zv::OpenArchive(pc, archive) != zv::ArchiveStatus::Ok) return 0;
  std::vector<uint8_t> buffer;
  for (int i = 1; i <= archive.entryCount; ++i) {
    zv::Dos::Handle h;
    if (zv::OpenMember(pc, archive, h, archive.directory[i].name.view()) == 0) continue;
    buffer.resize(static_cast<size_t>(archive.directory[i].length));
    uint32_t got = 0;
    pc.dos.Read(h, buffer.data(), static_cast<uint32_t>(buffer.size()), got);
    pc.dos.Close(h);
    // A short read is accepted; only a count larger than the buffer traps.
    if (got > buffer.size()) __builtin_trap();
  }
  return 0;
}
