/*
 * Ties the PC's DOS reads to the page's download: a gate asks the page about each read's range and
 * suspends the program only when bytes are missing. The member table goes the other way, to the
 * page.
 */
#include "host/web/web_archive.h"

#include <emscripten.h>

#include "pc/pc.h"

// 1 when the read must wait (the page has not got all of those bytes yet).
EM_JS(int, zv_web_bytes_missing, (int fd, double position, int count),
      { return Module.zv.bytesMissing(FS.getStream(fd), position, count); });
#ifdef ZV_WEB_NO_ASYNCIFY
EM_JS(void, zv_web_await_bytes, (int fd, double position, int count), {});
#else
EM_ASYNC_JS(void, zv_web_await_bytes, (int fd, double position, int count),
            { await Module.zv.awaitBytes(FS.getStream(fd), position, count); });
#endif
// HEAP32 is indexed in 32-bit words, so the byte address is shifted by 2. Array.from copies the
// pairs, so the caller may free them.
EM_JS(void, zv_web_members, (const int* extents, int count),
      { Module.zv.archiveMembers(Array.from(HEAP32.subarray(extents >> 2, (extents >> 2) + 2 * count))); });

namespace zv {

void HoldReadsUntilArrived(Pc& pc) {
  pc.dos.SetReadGate([](int fd, uint64_t position, uint32_t count) {
    const double at = static_cast<double>(position);
    const int n = static_cast<int>(count);
    if (zv_web_bytes_missing(fd, at, n)) zv_web_await_bytes(fd, at, n);
  });
}

void AnnounceMembers(const int* extents, int count) { zv_web_members(extents, count); }

}  // namespace zv
