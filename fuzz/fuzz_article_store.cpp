// ZV17's article loader: a member of any bytes into the line store, walked whole and freed.
#include <memory>

#include "fuzz_support.h"
#include "reader/article_loader.h"
#include "reader/article_store.h"
#include "reader/zv17_state.h"

namespace {

// Loads the input as an article, follows its linked lines from the head and frees them. It traps
// on an overlong line, on a walk that disagrees with lineCount, and on heap blocks left over.
void Entry(zv::Pc& pc, const std::vector<std::string>&) {
  auto z = std::make_unique<zv::Zv17>(pc);
  if (zv::OpenArchive(pc, z->archive) != zv::ArchiveStatus::Ok) return;
  z->shutdown = [] {};
  // Counted after the archive is open, so only the article's own blocks are compared.
  size_t before = pc.heap.BlocksInUse();
  zv::LoadArticle(z->pc, z->archive, z->shutdown, z->article, "ELOSZO.DAT");
  int lines = 0;
  for (uint8_t* line = z->article.articleHead; line; line = zv::NextLine(line)) {
    if (zv::LineText(line).size() > zv::kArticleTextMax) __builtin_trap();
    ++lines;
  }
  // Indexes start at 1, so lines + 1 is just past the end.
  if (lines != z->article.lineCount || zv::LineAt(z->article, lines + 1) != nullptr) __builtin_trap();
  zv::FreeArticle(z->pc, z->article);
  if (pc.heap.BlocksInUse() != before) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::PutArchive({{"ELOSZO.DAT", zvfuzz::Span(data, size)}});
  zvfuzz::Run(Entry, "");
  return 0;
}
