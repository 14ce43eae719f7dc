// What the PC asks of the host that realises it: let time pass and deliver input.
#pragma once
#include <cstdint>
#include <limits>

namespace zv {

inline constexpr int64_t kNoDeadline = std::numeric_limits<int64_t>::max();

class HostLink {
 public:
  virtual ~HostLink() = default;
  // The program polled and found nothing to do. Deliver pending input to the PC's devices, then
  // let time pass (Pc::AdvanceTo), at most until `deadlineNs` of PC time. Returns after moving
  // the clock or delivering something, so that polling loops always make progress.
  virtual void Idle(int64_t deadlineNs) = 0;
  // The PC speaker: a tone of `hz` for `ms` milliseconds (0 Hz: silence).
  virtual void Beep(int /*hz*/, int /*ms*/) {}
};

// Thrown out of Pc::Idle once when the host is asked to close (window close button, the
// script's `quit`). Programs catch it at their entry and leave as their exit button does.
struct CloseRequest {};

// Thrown by a host that ends the run (the script ran out). Not caught by programs.
struct RunEnded {};

// Thrown by Pc::Halt: the DOS program ends with this exit code.
struct HaltException {
  int code;
};

}  // namespace zv
