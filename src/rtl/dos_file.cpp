/*
 * Repeats DOS reads until a request is filled, the file ends or an error stops it.
 */
#include "rtl/dos_file.h"

namespace zv {

uint32_t ReadUpTo(Dos& dos, Dos::Handle file, void* buffer, uint32_t count, int& error) {
  auto* p = static_cast<uint8_t*>(buffer);
  uint32_t total = 0;
  error = doserr::kOk;
  while (total < count) {
    uint32_t got = 0;
    error = dos.Read(file, p + total, count - total, got);
    // A read of zero bytes means the end; without this test the loop would spin forever.
    if (error != doserr::kOk || got == 0) break;
    total += got;
  }
  return total;
}

uint32_t ReadUpTo(Dos& dos, Dos::Handle file, void* buffer, uint32_t count) {
  int error = doserr::kOk;
  return ReadUpTo(dos, file, buffer, count, error);
}

}  // namespace zv
