/*
 * Opens archive members and reads them block by block, with failure ending the program.
 * RequireMember supplies the handle that ReadMemberBytes reads from, and the caller carries
 * `remaining` from call to call, starting with the member's length.
 */
#include "reader/member_reader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "archive/archive.h"
#include "gfx/fatal.h"
#include "pc/pc.h"
#include "reader/fatal_exit.h"
#include "rtl/dos_file.h"

namespace zv {

int RequireMember(Pc& pc, const Archive& archive, const ShutdownHook& shutdown, Dos::Handle& file,
                  std::string_view name) {
  int index = OpenMember(pc, archive, file, name);
  if (index != 0) return index;
  shutdown();
  // The second lookup only picks the message: it tells an absent member from an archive that could
  // not be opened.
  FatalSilent(pc, FindMember(archive, name) == 0 ? "member " + std::string(name) + " missing from ZV17.DAT"
                                                 : "cannot open ZV17.DAT for member " + std::string(name));
}

void ReadMemberBytes(Pc& pc, const ShutdownHook& shutdown, Dos::Handle file, uint8_t* buffer, uint32_t count,
                     uint32_t& remaining) {
  uint32_t want = std::min(count, remaining);
  int error = doserr::kOk;
  uint32_t total = ReadUpTo(pc.dos, file, buffer, want, error);
  if (error != doserr::kOk) {
    pc.dos.Close(file);
    EndOnIoError(pc, shutdown, error);
  }
  // With count 1000 and 300 bytes remaining, 300 are read and the other 700 are zeroed, so no data
  // of the previous block stays behind.
  std::memset(buffer + total, 0, count - total);
  remaining -= total;
}

}  // namespace zv
