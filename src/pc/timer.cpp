#include "pc/timer.h"

namespace zv {

Timer::Timer() {
  // The BIOS's own IRQ 0 handler counts ticks at 0040:006Ch.
  vectors_[8] = [this] { ++biosTicks_; };
}

void Timer::Out(uint16_t p, uint8_t value) {
  if (p == port::kPitMode) {
    lowByteNext_ = true;  // a new mode word: low byte, then high byte
  } else if (p == port::kPitChannel0) {
    if (lowByteNext_) {
      latch_ = value;
      lowByteNext_ = false;
    } else {
      reload_ = static_cast<uint16_t>(latch_ | value << 8);
      lowByteNext_ = true;
      ++reloadGeneration_;
    }
  }
  // Port 20h (end of interrupt) needs nothing here: ticks are delivered one at a time.
}

}  // namespace zv
