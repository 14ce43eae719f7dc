// ZV17B used relentlessly: any stream of keys, moves, clicks and waits, from any ZV17B.CFG and
// ZV17.KJL and any command line, on any of the machines the host options make, over the sample
// issue.
#include "fuzz_soak.h"
#include "textreader/text_settings.h"
#include "textreader/zv17b.h"

namespace {

const zvsoak::Reader& Zv17b() {
  static const zvsoak::Reader reader{zv::Zv17bMain,
                                     80,
                                     25,
                                     1,
                                     zvsoak::Saved(
                                         [](zv::Pc& pc) {
                                           zv::TextSettings s;
                                           zv::DefaultTextSettings(s);
                                           s.vgaMode = 1;
                                           s.charsetNumber = 3;
                                           zv::WriteTextConfig(pc, s);
                                           zv::WriteBookmarks(pc, zv::Bookmarks{});
                                         },
                                         {std::string(zv::kTextConfigName), std::string(zv::kBookmarkFileName)}),
                                     // The seeds' command lines: "S V 3", "S N", "M N".
                                     {2 | 1 << 2 | 4 << 4, 2 | 2 << 2, 1 | 2 << 2}};
  return reader;
}

// Every settings menu and what its entries do, the colour screen, bookmarks set and recalled,
// an export, a picture; the test scripts that fuzz.sh adds show the rest.
const char* const kTour = R"(wait 100
key Space
wait 100
key End
key Up
key Enter
wait 50
key Home
key Enter
wait 50
key Down
key Enter
wait 50
key Home
key Down 2
key Enter
wait 50
key Down
key Enter
wait 50
key Home
key Down 3
key Enter
wait 50
key Down 2
key Enter
wait 100
key Home
key Down 4
key Enter
wait 50
key Down
key Enter
wait 50
key Down
key Enter
wait 50
key Home
key Down
key Enter
wait 50
key Enter
wait 30
key Right
key Down
key Enter
wait 30
key Enter
wait 30
key Down
key Enter
wait 30
key End
key Enter
wait 30
key Right
key Enter
wait 30
key Esc
wait 50
key Esc
wait 50
key Home
key Down 4
key Enter
wait 50
key Home
key Down
key Enter
wait 50
key PgDn
key Ctrl-F3
wait 30
key p
wait 30
key k
wait 100
click left
wait 100
move 1 1
move 80 25
click right 40 12
wait 50
key Alt-F3
wait 50
key Esc
wait 50
key Esc
wait 50
key Esc
wait 50
)";

}  // namespace

ZV_SOAK_TARGET(Zv17b, kTour)
