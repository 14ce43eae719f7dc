/*
 * Moves keys from the host to the program through two queues: pending_ takes what the host
 * delivers and the ring gets its next key only when it is empty. BiosRead frees the ring and
 * refills it at once, and ReadKey builds on it. With the ring empty, peeks and reads run the
 * clock's Idle.
 */
#include "pc/keyboard.h"

#include "pc/host_link.h"

namespace zv {

int Keyboard::Waiting() const {
  // Two bytes per key; a wrapped tail makes this negative: head 3Ch and tail 20h give -14, plus 16
  // is 2 keys.
  int diff = (tail_ - head_) / 2;
  return diff < 0 ? diff + 16 : diff;
}

bool Keyboard::Push(uint8_t ascii, uint8_t scan) {
  uint16_t next = Advance(tail_);
  // One slot stays unused, because equal offsets already mean empty.
  if (next == head_) return false;
  buffer_[(tail_ - kBufferStart) / 2] = static_cast<uint16_t>(scan << 8 | ascii);
  tail_ = next;
  return true;
}

void Keyboard::HostKey(uint8_t ascii, uint8_t scan) {
  constexpr size_t kMostPending = 64;  // a flood beyond this is dropped, as a full buffer drops
  if (pending_.size() >= kMostPending) return;
  pending_.push_back(static_cast<uint16_t>(scan << 8 | ascii));
  FeedPending();
}

void Keyboard::FeedPending() {
  if (head_ != tail_ || pending_.empty()) return;
  Push(static_cast<uint8_t>(pending_.front()), static_cast<uint8_t>(pending_.front() >> 8));
  pending_.pop_front();
}

std::optional<uint16_t> Keyboard::Front() const {
  if (head_ == tail_) return std::nullopt;
  return buffer_[(head_ - kBufferStart) / 2];
}

std::optional<uint16_t> Keyboard::BiosPeek() {
  if (!Front()) clock_.Idle(kNoDeadline);
  return Front();
}

uint16_t Keyboard::BiosRead() {
  while (!Front()) clock_.Idle(kNoDeadline);
  uint16_t word = *Front();
  head_ = Advance(head_);
  FeedPending();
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
