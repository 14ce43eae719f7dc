// A whole ZV17B run headless on a ZV17.DAT of any bytes: the questions answered, the charset,
// a menu, an article paged through with its picture, the way out.
#include "fuzz_support.h"
#include "textreader/zv17b.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::Clear();
  zvfuzz::Put("ZV17.DAT", data, size);
  zvfuzz::Run(
      zv::Zv17bMain,
      "wait 20\nkey s\nkey v\nkey 3\nwait 50\nkey Space\nwait 50\nkey Enter\nwait 50\nkey PgDn 2\nkey k\n"
      "wait 20\nkey Space\nkey Esc\nwait 20\nkey Down 3\nkey Enter\nwait 50\nkey Esc\nkey Esc\nwait 20\nquit\n");
  return 0;
}
