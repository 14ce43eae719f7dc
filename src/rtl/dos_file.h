// Whole reads from DOS files, as the programs' block-read loops do them.
#pragma once
#include <cstdint>

#include "pc/dos.h"

namespace zv {

// Reads until `count` bytes are in or the file ends (a read may return fewer bytes than asked
// before the end) and returns how many came. The first DOS
// error stops the reading and is left in `error` (doserr::kOk when there was none), for the
// caller's runtime-error ending.
uint32_t ReadUpTo(Dos& dos, Dos::Handle file, void* buffer, uint32_t count, int& error);
// The same where an error counts as the end of the file.
uint32_t ReadUpTo(Dos& dos, Dos::Handle file, void* buffer, uint32_t count);

}  // namespace zv
