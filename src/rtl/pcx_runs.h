// The run-length coding of PCX picture data, read a byte at a time so that a run may span the
// blocks a file is read in. Header-only and free of the PC: the toolkit can use it too.
#pragma once
#include <cstdint>

namespace zv {

// How byte C0h reads where a run count could stand.
enum class PcxC0 {
  Pixel,     // Quirk: the programs take C0h as a pixel of that colour, counts being C1h-FFh
  EmptyRun,  // the standard reading: a count of 0, its value byte giving no pixel
};

struct PcxRun {
  uint8_t value = 0;
  int count = 0;  // 0: a count byte, or a run of none
};

class PcxRunDecoder {
 public:
  explicit constexpr PcxRunDecoder(PcxC0 c0 = PcxC0::Pixel) : c0_(c0) {}

  // The next byte: a count gives nothing yet; a value byte gives its run (the count before it,
  // or 1 for a byte standing alone).
  constexpr PcxRun Feed(uint8_t b) {
    if (counted_) {
      counted_ = false;
      return {b, count_};
    }
    if (b > 0xC0 || (b == 0xC0 && c0_ == PcxC0::EmptyRun)) {
      count_ = b - 0xC0;
      counted_ = true;
      return {};
    }
    return {b, 1};
  }
  // A count has been read and its value byte is still to come.
  constexpr bool AwaitingValue() const { return counted_; }

 private:
  PcxC0 c0_;
  bool counted_ = false;
  int count_ = 0;
};

}  // namespace zv
