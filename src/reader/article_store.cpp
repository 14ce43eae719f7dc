/*
 * Walks, reads and frees the chain of line records. A link is a signed little-endian distance from
 * its own record, so it may point backwards, and moving a record would break it.
 */
#include "reader/article_store.h"

#include "reader/memory_guard.h"

namespace zv {

std::string_view LineText(const uint8_t* line) {
  // Limiting the length to 80 keeps the view out of the link bytes.
  uint8_t n = line[0] <= kArticleTextMax ? line[0] : kArticleTextMax;
  return {reinterpret_cast<const char*>(line + kLineTextOffset), n};
}

uint8_t* NextLine(uint8_t* line) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(line[kLineLinkOffset + i]) << (8 * i);
  auto distance = static_cast<int32_t>(u);
  return distance == 0 ? nullptr : line + distance;
}

uint8_t* LineAt(const ArticleStore& store, int n) {
  uint8_t* line = store.articleHead;
  for (int i = 1; i < n && line; ++i) line = NextLine(line);
  return n >= 1 ? line : nullptr;
}

void FreeArticle(Pc& pc, ArticleStore& store) {
  uint8_t* line = store.articleHead;
  while (line) {
    // The link lies inside the record, so it is read before the record is freed.
    uint8_t* next = NextLine(line);
    FreeGuarded(pc, line, kLineNodeBytes);
    line = next;
  }
  store.articleHead = nullptr;
  store.lineCount = 0;
}

}  // namespace zv
