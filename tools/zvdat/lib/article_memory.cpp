#include "zvdat/lib/article_memory.h"

#include <algorithm>

#include "content/heap_blocks.h"
#include "gfx/display.h"
#include "music/opl_engine.h"

namespace zvdat {
namespace {

// A block as the memory guard grants it: only when the largest free block holds it.
uint8_t* Guarded(zv::Heap& heap, uint32_t size) { return heap.MaxAvail() >= size ? heap.Alloc(size) : nullptr; }

// zv17's blocks from its start-up to its menus, in the order it takes them: the 22 button images,
// each bar through a temporary block, the status background; then the song's module and work area.
bool StartUp(zv::Heap& heap, uint32_t songBytes) {
  for (int i = 1; i <= zv::kButtonImages; ++i)
    if (!Guarded(heap, i <= 20 ? zv::kSmallButtonBytes : zv::kWideButtonBytes)) return false;
  for (uint32_t bar : {zv::kBottomBarBytes, zv::kTopBarBytes}) {
    uint8_t* block = Guarded(heap, bar);
    if (!block) return false;
    heap.Free(block, bar);
  }
  if (!Guarded(heap, zv::kStatusBackgroundBytes)) return false;
  if (songBytes > 0) return Guarded(heap, std::max<uint32_t>(songBytes, 1)) && Guarded(heap, zv::music::kWorkAreaBytes);
  return true;
}

// What a page of the article takes beside its lines: the strips of its picture (the one that
// stays loaded once a page met it) and the image of one text, drawn while they are there. The
// longest text the viewer and its side screens draw is one of 80 characters, a full row of the
// article or a line of the set-bookmark screen, whatever the article holds.
bool PageFits(zv::Heap& heap, const PictureSize* picture) {
  std::vector<std::pair<uint8_t*, uint32_t>> taken;
  bool fits = true;
  auto take = [&](uint32_t size) {
    uint8_t* block = fits ? Guarded(heap, size) : nullptr;
    if (block) taken.push_back({block, size});
    else fits = false;
  };
  if (picture) {
    for (int top = 0; top < picture->height; top += 16) {
      int rows = std::min(16, picture->height - top);
      take(zv::ImageSize(0, 0, static_cast<int16_t>(picture->width - 1), static_cast<int16_t>(rows - 1)));
    }
  }
  take(zv::ImageSize(0, 0, 8 * zv::kArticleTextMax - 1, 15));
  for (auto& [block, size] : taken) heap.Free(block, size);
  return fits;
}

}  // namespace

int Zv17MostLines(const std::vector<PictureSize>& pictures, uint32_t songBytes, uint32_t heapBytes) {
  zv::Heap heap(heapBytes);
  if (!StartUp(heap, songBytes)) return 0;
  std::vector<uint8_t*> records;
  while (uint8_t* record = Guarded(heap, zv::kLineNodeBytes)) records.push_back(record);
  if (records.empty()) return 0;
  // The loader's spare record goes once the member is read.
  heap.Free(records.back(), zv::kLineNodeBytes);
  records.pop_back();
  auto everyPageFits = [&] {
    if (!PageFits(heap, nullptr)) return false;
    for (const PictureSize& p : pictures)
      if (!PageFits(heap, &p)) return false;
    return true;
  };
  while (!records.empty() && !everyPageFits()) {
    heap.Free(records.back(), zv::kLineNodeBytes);
    records.pop_back();
  }
  return static_cast<int>(std::min<size_t>(records.size(), zv::kMaxArticleLines));
}

int Zv17bMostLines(uint32_t heapBytes) {
  zv::Heap heap(heapBytes);
  int lines = 0;
  while (heap.Alloc(zv::kTextLineRecordBytes)) ++lines;
  return lines;
}

}  // namespace zvdat
