// The stored article form: cutting into lines block by block and descrambling each.
#include <algorithm>

#include "archive/archive.h"
#include "archive/article_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zv::Archive table;
  table.SubstitutionTable = zv::kSubstitutionTable;
  zv::ArticleLineCutter cutter;
  size_t lines = 0;
  auto on = [&](const zv::ShortString<255>& stored) {
    if (zv::DescrambleText(table, stored.view()).size() > 80) __builtin_trap();
    ++lines;
  };
  // The first byte chooses a block size, so block boundaries fall everywhere.
  size_t block = size > 0 ? data[0] % 64 + 1 : 1;
  for (size_t i = 0; i < size; i += block) cutter.Feed(data + i, std::min(block, size - i), on);
  cutter.Finish(on);
  return 0;
}
