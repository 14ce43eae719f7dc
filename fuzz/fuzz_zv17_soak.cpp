// ZV17 used relentlessly: any stream of keys, moves, clicks and waits, from any ZV17.CFG, on
// any of the machines the host options make, over the sample issue.
#include "fuzz_soak.h"
#include "reader/config.h"
#include "reader/zv17.h"

namespace {

const zvsoak::Reader& Zv17() {
  static const zvsoak::Reader reader{zv::Zv17Main,
                                     640,
                                     400,
                                     0,
                                     zvsoak::Saved(
                                         [](zv::Pc& pc) {
                                           zv::Config defaults;
                                           std::array<uint8_t, 768> palette{};
                                           std::copy(defaults.textColours.begin(), defaults.textColours.end(),
                                                     palette.begin() + 254 * 3);
                                           zv::WriteConfig(pc, defaults, palette);
                                         },
                                         {zv::kConfigFileName}),
                                     {0}};
  return reader;
}

// The screens the test scripts do not reach (fuzz.sh adds those): settings, jukebox, bookmarks
// set and recalled by key, export, a large picture, the edges of the viewer, the exit button.
const char* const kTour = R"(wait 500
key Space
wait 300
click left 326 365
wait 300
click left 53 165
wait 300
click left 525 229
wait 100
click left 293 165
wait 100
press left
move 540 94
wait 50
move 600 94
wait 50
release left
wait 100
click left 215 365
wait 300
click left 545 365
wait 300
click left 53 197
wait 300
click left 233 101
wait 100
click left 215 365
wait 300
key Home
key Down 4
key Enter
wait 300
key Home
key Down
key Enter
wait 500
key Ctrl-F2
wait 100
key PgDn
wait 50
key p
wait 100
click left 260 365
wait 300
key Space
wait 300
move 639 200
wait 300
move 0 200
wait 300
move 320 200
click left 438 365
wait 200
key Esc
wait 200
click right 320 200
wait 300
key Alt-F2
wait 500
key Esc
wait 300
click left 607 365
wait 300
key Enter
wait 100
)";

}  // namespace

ZV_SOAK_TARGET(Zv17, kTour)
