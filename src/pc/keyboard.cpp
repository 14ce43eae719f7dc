#include "pc/keyboard.h"

#include "pc/pc.h"

namespace zv {

int Keyboard::Waiting() const {
  int diff = (tail_ - head_) / 2;
  return diff < 0 ? diff + 16 : diff;
}

bool Keyboard::Push(uint8_t ascii, uint8_t scan) {
  uint16_t next = Advance(tail_);
  if (next == head_) return false;
  buffer_[(tail_ - kBufferStart) / 2] = static_cast<uint16_t>(scan << 8 | ascii);
  tail_ = next;
  return true;
}

std::optional<uint16_t> Keyboard::Front() const {
  if (head_ == tail_) return std::nullopt;
  return buffer_[(head_ - kBufferStart) / 2];
}

std::optional<uint16_t> Keyboard::BiosPeek() {
  if (!Front()) pc_.Idle();
  return Front();
}

uint16_t Keyboard::BiosRead() {
  while (!Front()) pc_.Idle();
  uint16_t word = *Front();
  head_ = Advance(head_);
  return word;
}

bool Keyboard::KeyPressed() { return pendingScan_.has_value() || BiosPeek().has_value(); }

uint8_t Keyboard::ReadKey() {
  if (pendingScan_) {
    uint8_t scan = *pendingScan_;
    pendingScan_.reset();
    return scan;
  }
  uint16_t word = BiosRead();
  auto ascii = static_cast<uint8_t>(word & 0xFF);
  if (ascii == 0) {
    pendingScan_ = static_cast<uint8_t>(word >> 8);
    return 0;
  }
  return ascii;
}

}  // namespace zv
