/*
 * Queues the host's moves and button changes and applies them at the pace the program reads them.
 * ApplyPending runs the queue until a button change that no handler took, then holds the rest;
 * GetStatus counts down the reads of that change and releases the queue after the last. A change
 * that Notify hands to the handler holds nothing back.
 */
#include "pc/mouse_driver.h"

#include "pc/host_link.h"

namespace zv {

uint16_t MouseDriver::Reset(uint16_t& buttons) {
  if (!present_) {
    buttons = 0;
    return 0;
  }
  minX_ = 0, maxX_ = 639, minY_ = 0, maxY_ = 199;
  ratioX_ = 8, ratioY_ = 16;
  x_ = 320, y_ = 100;
  pointerCounter_ = -1;
  mask_ = 0;
  handler_ = nullptr;
  buttons = 2;
  return 0xFFFF;
}

void MouseDriver::ShowPointer() {
  // The counter stops at 0, so extra shows do not add up, but every hide needs its own show: from
  // -2 it takes two.
  if (pointerCounter_ < 0) ++pointerCounter_;
}

void MouseDriver::HidePointer() { --pointerCounter_; }

void MouseDriver::GetStatus(uint16_t& buttons, int16_t& x, int16_t& y) {
  // A change not yet read is news already: no reason to let the host wait first.
  if (!unseen_) clock_.Idle(kNoDeadline);
  ApplyPending();
  buttons = present_ ? buttons_ : 0;
  x = x_;
  y = y_;
  // The eighth read ends the hold. The values are copied out before this, so the ApplyPending that
  // follows changes only what the next read sees.
  if (unseen_ && --readsLeft_ == 0) unseen_ = false;
  ApplyPending();
}

void MouseDriver::SetPosition(int16_t x, int16_t y) {
  x_ = Clamp(x, minX_, maxX_);
  y_ = Clamp(y, minY_, maxY_);
}

void MouseDriver::SetRangeX(int16_t min, int16_t max) {
  if (min > max) std::swap(min, max);
  minX_ = min, maxX_ = max;
  x_ = Clamp(x_, minX_, maxX_);
}

void MouseDriver::SetRangeY(int16_t min, int16_t max) {
  if (min > max) std::swap(min, max);
  minY_ = min, maxY_ = max;
  y_ = Clamp(y_, minY_, maxY_);
}

void MouseDriver::SetMickeyRatio(uint16_t h, uint16_t v) {
  if (h > 0) ratioX_ = h;
  if (v > 0) ratioY_ = v;
}

MouseEventHandler MouseDriver::SwapHandler(uint16_t mask, MouseEventHandler handler, uint16_t& oldMask) {
  oldMask = mask_;
  MouseEventHandler old = std::move(handler_);
  mask_ = mask;
  handler_ = std::move(handler);
  return old;
}

void MouseDriver::HostMove(int x, int y) {
  if (!present_) return;
  pending_.push_back({true, x, y, 0, false});
  ApplyPending();
}

void MouseDriver::HostButton(int button, bool down) {
  if (!present_ || button < 0 || button > 1) return;
  pending_.push_back({false, 0, 0, button, down});
  ApplyPending();
}

bool MouseDriver::ButtonChangeUnread() const { return unseen_ || !pending_.empty(); }

void MouseDriver::ApplyPending() {
  while (!unseen_ && !pending_.empty()) {
    HostEvent e = pending_.front();
    pending_.pop_front();
    if (e.move) Move(e.x, e.y);
    else Button(e.button, e.down);
  }
  if (!unseen_ || pending_.empty() || clock_.InputTime() - unseenSince_ < kUnseenHoldNs) return;
  // Unread for long: the moves go on, the button changes keep their order behind the unread one.
  std::deque<HostEvent> waiting;
  // Emptying pending_ first lets the loop put the button changes back in their old order while the
  // moves overtake them.
  waiting.swap(pending_);
  for (const HostEvent& e : waiting) {
    if (e.move) Move(e.x, e.y);
    else pending_.push_back(e);
  }
}

void MouseDriver::Move(int x, int y) {
  int16_t nx = Clamp(x, minX_, maxX_), ny = Clamp(y, minY_, maxY_);
  // Compared after clamping, so pushing against the edge of the range calls no handler.
  if (nx == x_ && ny == y_) return;
  x_ = nx, y_ = ny;
  Notify(1);
}

void MouseDriver::Button(int button, bool down) {
  uint16_t bit = static_cast<uint16_t>(1 << button);
  bool was = buttons_ & bit;
  if (was == down) return;
  // Updated before Notify, so that the handler gets the new button state.
  buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
  // Seen already when the handler took it.
  unseen_ = !Notify(static_cast<uint16_t>(button == 0 ? (down ? 2 : 4) : (down ? 8 : 16)));
  readsLeft_ = kReadsPerChange;
  unseenSince_ = clock_.InputTime();
}

bool MouseDriver::Notify(uint16_t condition) {
  // A left press (2) under a mask of 1 returns false here and so stays unread for GetStatus.
  if (!handler_ || !(mask_ & condition)) return false;
  handler_(condition, buttons_, x_, y_);
  return true;
}

}  // namespace zv
