// Whole reads from DOS files, as the programs' block-read loops do them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/dos.h"

namespace zv {

// Reads until `count` bytes are in or the file ends (a read may return fewer bytes than asked
// before the end) and returns how many came. The first DOS
// error stops the reading and is left in `error` (doserr::kOk when there was none), for the
// caller's runtime-error ending.
uint32_t ReadUpTo(Dos& dos, Dos::Handle file, void* buffer, uint32_t count, int& error);
// The same where an error counts as the end of the file.
uint32_t ReadUpTo(Dos& dos, Dos::Handle file, void* buffer, uint32_t count);

// A settings file found damaged (it holds what the program never writes) is copied whole beside
// itself as NAME.damaged, a long file name, replacing an older copy, before the program starts
// from its defaults. Returns the line that says so, for standard error: "ZV17.CFG in DIR is
// damaged (REASON); a copy is kept as ZV17.CFG.damaged and the defaults are used".
std::string SetDamagedFileAside(Dos& dos, std::string_view name, std::string_view reason);

}  // namespace zv
