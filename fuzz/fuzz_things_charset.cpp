// ZVTHINGS.DAT and the charset ZVCHARS2.DAT of any bytes (the first byte times 32 is the
// charset's share of the input), read by ZV17's start-up and used by its menu and viewer.
#include "fuzz_small_issue.h"
#include "reader/zv17.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::Split in = zvfuzz::SplitHead(data, size);
  size_t charsetBytes = std::min<size_t>(in.size, static_cast<size_t>(in.head) * 32);
  zvfuzz::PutArchive(
      zvfuzz::SmallIssueWith({{"ZVCHARS2.DAT", zvfuzz::Span(in.data, charsetBytes)},
                              {"ZVTHINGS.DAT", zvfuzz::Span(in.data + charsetBytes, in.size - charsetBytes)}}));
  zvfuzz::Run(zv::Zv17Main,
              "wait 50\nkey Space\nwait 50\nmove 300 200\nkey Enter\nwait 50\nkey PgDn\nkey F1\nwait 20\n"
              "key Esc\nkey Esc\nwait 20\nquit\n");
  return 0;
}
