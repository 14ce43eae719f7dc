// Reading the members of ZV17.DAT that the reader cannot do without: a missing member or an
// I/O error is the end of the program, after its shutdown.
#pragma once
#include <cstdint>
#include <string_view>

#include "gfx/display.h"
#include "pc/dos.h"

namespace zv {

class Pc;
struct Archive;

// Opens a member that must exist; a missing one runs `shutdown`, names it on standard error and
// ends the program. Returns its directory index.
int RequireMember(Pc& pc, const Archive& archive, const ShutdownHook& shutdown, Dos::Handle& file,
                  std::string_view name);
// Reads `count` bytes of the open member (at most `remaining` of it; the rest is zero) and
// ends the program with the error number on an I/O error, after `shutdown`.
void ReadMemberBytes(Pc& pc, const ShutdownHook& shutdown, Dos::Handle file, uint8_t* buffer, uint32_t count,
                     uint32_t& remaining);

}  // namespace zv
