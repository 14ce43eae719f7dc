// A whole ZV17 run headless on a ZV17.DAT of any bytes: start-up with its title picture and
// music, a menu, an article paged through, a picture, the settings saved on the way out.
#include "fuzz_support.h"
#include "reader/zv17.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::Clear();
  zvfuzz::Put("ZV17.DAT", data, size);
  zvfuzz::Run(zv::Zv17Main,
              "wait 50\nkey Space\nwait 50\nkey Enter\nwait 50\nkey PgDn 2\nkey End\nkey Esc\nwait 20\nkey Down 3\n"
              "key Enter\nwait 50\nkey Space\nwait 20\nkey Esc\nkey Esc\nwait 20\nquit\n",
              true);
  return 0;
}
