// The mouse driver behind INT 33h: position in driver coordinates within a range, buttons,
// mickey ratio, the event handler it calls on movement, and its text-mode pointer.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>

#include "pc/board.h"

namespace zv {

// Called by the driver as INT 33h function 14h describes: condition bits (1 movement, 2 left
// pressed, 4 left released, 8 right pressed, 16 right released), buttons, x, y.
using MouseEventHandler = std::function<void(uint16_t condition, uint16_t buttons, int16_t x, int16_t y)>;

class MouseDriver {
 public:
  MouseDriver(Clock& pcClock, bool present) : clock_(pcClock), present_(present) {}

  // Function 00h: AX = FFFFh and BX = 2 buttons when a mouse is there, AX = 0 otherwise. Resets
  // range, ratio, pointer and handler.
  uint16_t Reset(uint16_t& buttons);
  void ShowPointer();  // 01h
  void HidePointer();  // 02h
  // 03h: buttons (bit 0 left, bit 1 right) and position; a poll, so it lets the host run.
  void GetStatus(uint16_t& buttons, int16_t& x, int16_t& y);
  void SetPosition(int16_t x, int16_t y);       // 04h
  void SetRangeX(int16_t min, int16_t max);     // 07h
  void SetRangeY(int16_t min, int16_t max);     // 08h
  void SetMickeyRatio(uint16_t h, uint16_t v);  // 0Fh: mickeys per 8 positions
  // 14h: installs `handler` for the events in `mask`, returns the previous ones.
  MouseEventHandler SwapHandler(uint16_t mask, MouseEventHandler handler, uint16_t& oldMask);

  // The host's side, in driver coordinates (Pc::HostPointer converts from screen pixels). Events
  // apply in order, as a program polling without pause would see them: a button change stays
  // for kReadsPerChange status reads (or until the event handler has taken it), and what came
  // after it waits till then, so no click is lost however short or however late the program
  // looks, and a press is seen where it was made.
  void HostMove(int x, int y);
  void HostButton(int button, bool down);  // 0 left, 1 right
  // A change no program has read for this long, counted from when it happened, no longer holds
  // back the pointer's moves (a screen that does not look at the mouse keeps its cursor moving);
  // the button changes still wait, in order, for a read.
  static constexpr int64_t kUnseenHoldNs = 250'000'000;
  // A screen's pass reads the status for more than one thing (the left button, then the right):
  // a change lasts a few reads, so that the read that looks for it sees it, whichever read it
  // came in.
  static constexpr int kReadsPerChange = 8;
  // A button change the program has not read yet, or input waiting behind one.
  bool ButtonChangeUnread() const;

  // What the host needs to draw the text pointer.
  bool Present() const { return present_; }
  bool PointerVisible() const { return present_ && pointerCounter_ == 0; }
  int16_t X() const { return x_; }
  int16_t Y() const { return y_; }
  uint16_t Buttons() const { return buttons_; }
  uint16_t MickeyRatioX() const { return ratioX_; }
  uint16_t MickeyRatioY() const { return ratioY_; }

 private:
  // Returns whether a handler was told.
  bool Notify(uint16_t condition);
  void ApplyPending();
  void Move(int x, int y);
  void Button(int button, bool down);

  struct HostEvent {
    bool move;
    int x, y;  // move
    int button;
    bool down;
  };
  static int16_t Clamp(int v, int16_t lo, int16_t hi) { return static_cast<int16_t>(v < lo ? lo : v > hi ? hi : v); }

  Clock& clock_;
  bool present_;
  int16_t x_ = 320, y_ = 100;
  int16_t minX_ = 0, maxX_ = 639, minY_ = 0, maxY_ = 199;
  uint16_t buttons_ = 0;
  uint16_t ratioX_ = 8, ratioY_ = 16;
  int pointerCounter_ = -1;
  uint16_t mask_ = 0;
  MouseEventHandler handler_;
  std::deque<HostEvent> pending_;
  bool unseen_ = false;  // a button change not yet read kReadsPerChange times
  int readsLeft_ = 0;
  int64_t unseenSince_ = 0;  // when it happened (Pc::InputTime)
};

}  // namespace zv
