// The stored form of an article: scrambled lines ended by CR, the LFs right after a CR
// skipped however many, a last line without CR kept. Cutting does not depend on how the bytes
// arrive, so the readers feed it block by block.
#pragma once
#include <cstddef>
#include <cstdint>

#include "archive/archive.h"
#include "rtl/short_string.h"

namespace zv {

class ArticleLineCutter {
 public:
  // Feeds bytes; calls onLine(const ShortString<255>& stored) for every complete line.
  template <typename OnLine>
  void Feed(const uint8_t* bytes, size_t count, OnLine&& onLine) {
    for (size_t i = 0; i < count; ++i) {
      uint8_t b = bytes[i];
      if (b == 10 && afterCr_) continue;  // LFs after a CR belong to no line
      afterCr_ = false;
      if (b == 13) {
        onLine(collection_);
        collection_.clear();
        afterCr_ = true;
        pending_ = false;
        continue;
      }
      collection_.push_back(static_cast<char>(b));  // bytes past the 255th are dropped
      pending_ = true;
    }
  }
  // The end of the member: a last line without CR is a line too.
  template <typename OnLine>
  void Finish(OnLine&& onLine) {
    if (pending_) onLine(collection_);
    collection_.clear();
    pending_ = afterCr_ = false;
  }

 private:
  ShortString<255> collection_;
  bool afterCr_ = false;
  bool pending_ = false;  // bytes have arrived since the last line break
};

}  // namespace zv
