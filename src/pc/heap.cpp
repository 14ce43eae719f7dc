/*
 * Hands out blocks from one fixed arena, taking the free block with the lowest offset that fits.
 * The free map is the record of the layout; no size is kept for a block in use, so Free must be
 * given the size passed to Alloc. Released blocks merge with free neighbours, so touching
 * fragments count as one in MaxAvail.
 */
#include "pc/heap.h"

#include <stdexcept>

namespace zv {

Heap::Heap(uint32_t capacity) : capacity_(capacity / kGranule * kGranule), arena_(capacity_) {
  if (capacity_ > 0) free_[0] = capacity_;
}

uint8_t* Heap::Alloc(uint32_t size) {
  if (failCountdown_ > 0 && --failCountdown_ == 0) return nullptr;
  // A size of 0 still takes one granule, so it gets an address of its own; 13 becomes 16.
  uint32_t need = Round(size == 0 ? 1 : size);
  for (auto it = free_.begin(); it != free_.end(); ++it) {
    if (it->second < need) continue;
    uint32_t offset = it->first, rest = it->second - need;
    free_.erase(it);
    if (rest > 0) free_[offset + need] = rest;
    ++blocksInUse_;
    return arena_.data() + offset;
  }
  return nullptr;
}

void Heap::Free(uint8_t* block, uint32_t size) {
  if (block == nullptr) return;
  if (block < arena_.data() || block >= arena_.data() + arena_.size())
    throw std::logic_error("Heap::Free of a block that is not on the heap");
  uint32_t offset = static_cast<uint32_t>(block - arena_.data());
  uint32_t len = Round(size == 0 ? 1 : size);
  auto next = free_.lower_bound(offset);
  if ((next != free_.end() && next->first < offset + len) ||
      (next != free_.begin() && std::prev(next)->first + std::prev(next)->second > offset))
    throw std::logic_error("Heap::Free of a block that is already free");
  auto [it, inserted] = free_.emplace(offset, len);
  // With free blocks 0:16 and 24:8, releasing 8 bytes at 16 first makes 16:16, then 0:32.
  if (next != free_.end() && offset + len == next->first) {
    it->second += next->second;
    free_.erase(next);
  }
  if (it != free_.begin()) {
    auto prev = std::prev(it);
    if (prev->first + prev->second == it->first) {
      prev->second += it->second;
      free_.erase(it);
    }
  }
  --blocksInUse_;
}

uint32_t Heap::MaxAvail() const {
  uint32_t best = 0;
  for (const auto& [offset, size] : free_) best = std::max(best, size);
  return best;
}

uint32_t Heap::MemAvail() const {
  uint32_t total = 0;
  for (const auto& [offset, size] : free_) total += size;
  return total;
}

}  // namespace zv
