// The line store of the loaded article: one heap record per line, linked in reading order,
// filled from the archive member block by block (article_loader) and freed when the article closes.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "content/heap_blocks.h"

namespace zv {

class Pc;

inline constexpr uint32_t kBlockBytes = 4096;

// An ArticleLine record keeps its DOS size (the memory guard's kLineNodeBytes): a length
// byte, 80 text bytes and a 4-byte link. A host pointer does not fit in the link, so it holds
// the distance to the next record inside the heap's arena, 0 for none.
inline constexpr uint32_t kLineTextOffset = 1;
inline constexpr uint32_t kLineLinkOffset = 1 + kArticleTextMax;

struct ArticleStore {
  uint8_t* articleHead = nullptr;  // line 1; null when no article is loaded or it has no line
  int16_t lineCount = 0;
  // Shared with the in-article picture decoder; the two never run at once.
  std::array<uint8_t, kBlockBytes> blockBuffer{};
};

std::string_view LineText(const uint8_t* line);
uint8_t* NextLine(uint8_t* line);
// Line n (1-based) by following the links from articleHead; null past the end.
uint8_t* LineAt(const ArticleStore& store, int n);

// Frees every record; the store is empty afterwards.
void FreeArticle(Pc& pc, ArticleStore& store);

}  // namespace zv
