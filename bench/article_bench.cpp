// Speed of the article reader: loading a 10,000-line article into the line store, the
// movement redraw of a page that carries a 13-strip picture, and decoding a 320x208 picture.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/pcx.h"
#include "pc/pc.h"
#include "reader/article_loader.h"
#include "reader/article_store.h"
#include "reader/inline_picture.h"
#include "reader/inline_picture_loader.h"
#include "reader/menu_frame.h"
#include "reader/viewer.h"
#include "reader/zv17_parts.h"
#include "reader/zv17_state.h"
#include "zvdat/lib/archive_file.h"

namespace {

// A DOS directory with an article of `lines` lines and picture 1, removed afterwards.
struct BenchIssue {
  std::filesystem::path dir;
  // The line count is part of the directory's name, so the issues of 10,000, 300 and 1 lines used
  // below do not share a ZV17.DAT.
  explicit BenchIssue(int lines) {
    dir = std::filesystem::temp_directory_path() / ("zvbench-article-" + std::to_string(lines));
    std::filesystem::create_directories(dir);
    std::vector<std::string> text;
    for (int i = 0; i < lines; ++i) text.push_back("Sor " + std::to_string(i) + std::string(60, 'x'));
    zvdat::PcxImage picture;
    picture.width = 320;
    picture.height = 208;
    // The product is taken before the division, so the values climb unevenly (0, 1, 2, 4, 5, 7 for
    // the first six pixels) and wrap at 71, which leaves few equal neighbours.
    for (int i = 0; i < 320 * 208; ++i) picture.pixels.push_back(static_cast<uint8_t>(i * 7 / 5 % 71));
    auto archive = zvdat::BuildArchive({{"TEST.TXT", zvdat::StoredArticle(text)}, {"1.PCX", zvdat::WritePcx(picture)}});
    zvdat::WriteFileAtomic(dir / "ZV17.DAT", archive);
  }
  ~BenchIssue() {
    // The error_code overload reports a failed removal through ec and does not throw out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  zv::PcOptions Options() const {
    zv::PcOptions o;
    o.dosDirectory = dir;
    // The 10,000 lines come to 678,890 characters of text before anything the store adds to each,
    // so the heap has to be well above that.
    o.heapBytes = 4 * 1024 * 1024;
    return o;
  }
};

// The reader is built on the caller's pc, so the callers declare pc first and it is destroyed
// last.
std::unique_ptr<zv::Zv17> Reader(zv::Pc& pc) {
  auto z = std::make_unique<zv::Zv17>(pc);
  zv::OpenArchive(pc, z->archive);
  // Slot 7 is the one the redraw benchmark views, and 13 strips of 16 lines make up the picture's
  // 208 lines.
  z->content.pictureTable[1] = {7, 13, 1, 160, 0};
  return z;
}

void BM_LoadArticle10000Lines(benchmark::State& state) {
  BenchIssue issue(10'000);
  zv::Pc pc(issue.Options());
  auto z = Reader(pc);
  for (auto _ : state) {
    // Loading and freeing are paired in every pass so that the heap does not fill up; the time
    // measured therefore covers both.
    zv::LoadArticle(z->pc, z->archive, z->shutdown, z->article, "TEST.TXT");
    benchmark::DoNotOptimize(z->article.lineCount);
    zv::FreeArticle(z->pc, z->article);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 10'000);
}
BENCHMARK(BM_LoadArticle10000Lines);

void BM_MovementRedrawWithPicture(benchmark::State& state) {
  BenchIssue issue(300);
  zv::Pc pc(issue.Options());
  auto z = Reader(pc);
  zv::VesaSetMode(pc, z->display, 0x100, true);
  zv::LoadArticle(z->pc, z->archive, z->shutdown, z->article, "TEST.TXT");
  zv::Viewer v;
  v.slot = 7;
  v.topLine = 1;
  // Choosing the picture comes before the loop, so its cost stays out of the redraw time.
  zv::SelectPagePicture(zv::InlinePicturePartsOf(*z), 7, 1);
  for (auto _ : state) {
    // The cursor freeze brackets the whole redraw, so each Begin here needs the End at the bottom
    // of the pass.
    zv::BeginCursorFreeze(pc, z->display, z->cursor);
    zv::ClearScreenArea(z->pc, z->display);
    zv::DrawArticlePage(zv::InlinePicturePartsOf(*z), z->display, z->text, z->article, v.slot, v.topLine);
    zv::SetViewerButtons(pc, z->display, z->toolbar, z->images, z->article, z->picture, v);
    zv::DrawPositionLine(pc, z->display, z->text, z->article, v);
    zv::EndCursorFreeze(pc, z->display, z->cursor);
  }
  zv::FreeInlinePicture(z->pc, z->picture);
  zv::FreeArticle(z->pc, z->article);
}
BENCHMARK(BM_MovementRedrawWithPicture);

void BM_LoadInlinePicture320x208(benchmark::State& state) {
  BenchIssue issue(1);
  zv::Pc pc(issue.Options());
  auto z = Reader(pc);
  for (auto _ : state) zv::LoadInlinePicture(zv::InlinePicturePartsOf(*z), 1);
  zv::FreeInlinePicture(z->pc, z->picture);
  // The rate counts decoded pixels, 66,560 a pass, not the packed bytes read from the archive.
  state.SetBytesProcessed(int64_t(state.iterations()) * 320 * 208);
}
BENCHMARK(BM_LoadInlinePicture320x208);

}  // namespace
