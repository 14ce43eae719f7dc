// The DOS heap of the program: a fixed arena with first-fit blocks, so that "largest free
// block" is a real figure and running out of memory is a real event.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace zv {

class Heap {
 public:
  static constexpr uint32_t kGranule = 8;  // blocks are whole paragraphs of 8 bytes, as in TP's heap

  explicit Heap(uint32_t capacity);

  // A block of `size` bytes, or nullptr when no free block is large enough.
  uint8_t* Alloc(uint32_t size);
  // Releases a block with the size it was allocated with.
  void Free(uint8_t* block, uint32_t size);

  uint32_t MaxAvail() const;  // the largest free block
  uint32_t MemAvail() const;  // all free bytes
  size_t BlocksInUse() const { return blocksInUse_; }

  // Fault injection: the Nth allocation from now (1 = the next) fails. 0 turns it off.
  void FailAllocationAt(uint32_t n) { failCountdown_ = n; }

 private:
  static uint32_t Round(uint32_t size) { return (size + kGranule - 1) / kGranule * kGranule; }

  uint32_t capacity_;
  std::vector<uint8_t> arena_;
  std::map<uint32_t, uint32_t> free_;  // offset -> size, coalesced
  size_t blocksInUse_ = 0;
  uint32_t failCountdown_ = 0;
};

}  // namespace zv
