// What the PC asks of the host that realises it: let time pass and deliver input.
//
// Two kinds of host. A host in virtual time (headless, the tests' own) moves the clock itself:
// every poll that finds nothing goes to its Idle. A host in real time (window, terminal, a
// browser) does not decide anything about time: the PC's idle model (Pc::Idle) decides when a
// poll may wait and until when, and the host only waits for input until then (AwaitInput) and
// shows the picture when asked (Show).
#pragma once
#include <cstdint>
#include <limits>
#include <string_view>

namespace zv {

class Pc;
class RealTimeHost;

inline constexpr int64_t kNoDeadline = std::numeric_limits<int64_t>::max();

class HostLink {
 public:
  virtual ~HostLink() = default;
  // Virtual time: the program polled and found nothing to do. Deliver pending input to the PC's
  // devices, then let time pass (Pc::AdvanceTo), at most until `deadlineNs` of PC time. Returns
  // after moving the clock or delivering something, so that polling loops always make progress.
  virtual void Idle(int64_t deadlineNs) = 0;
  // The PC speaker: a tone of `hz` for `ms` milliseconds (0 Hz: silence).
  virtual void Beep(int /*hz*/, int /*ms*/) {}
  // A line for the user about the host's own doings (a screenshot saved, a file that could not be
  // written), already said on standard error: a host with a place of its own to show it (the
  // window's title) shows it there for a while.
  virtual void Notice(std::string_view /*utf8Line*/) {}
  // A host in real time returns itself; the PC then runs its own idle model and never calls Idle.
  virtual RealTimeHost* RealTime() { return nullptr; }
};

// A host in real time. PC time follows its clock (RealNow) from the moment it is attached.
class RealTimeHost : public HostLink {
 public:
  // Real time on the PC's clock: nanoseconds since the PC started.
  virtual int64_t RealNow() const = 0;
  // Delivers the input that has arrived to the PC's devices (Keyboard::HostKey,
  // MouseDriver::HostMove/HostButton, Pc::RequestClose). If there is none and `untilNs` (real
  // time) lies ahead, first waits until some arrives or that time comes, whichever is first, and
  // delivers it. True when something was delivered. The whole of a host's part in time: the web
  // host gives control back to the browser here.
  virtual bool AwaitInput(int64_t untilNs) = 0;
  // The clock has moved: show the picture if it changed and the host may draw now. Returns when
  // the host wants to be asked again although nothing else changes (a drawing held back by its
  // own rate, the next retrace), or kNoDeadline.
  virtual int64_t Show() { return kNoDeadline; }
  // Called on the audio thread (with the interrupt lock held) when it has run a timer tick while
  // the program waits in AwaitInput after looking at what ticks change: end that wait soon.
  // Must be safe from any thread.
  virtual void WakeFromTick() {}

  RealTimeHost* RealTime() final { return this; }
  void Idle(int64_t) final {}  // never called: the PC's idle model runs instead
};

// Input due at known times, such as a script in a real-time host: the PC steps it on every poll
// and wakes for its next step.
class TimedInput {
 public:
  virtual ~TimedInput() = default;
  // Delivers whatever is due at the PC's time now; true when that was input.
  virtual bool Step(Pc& pc) = 0;
  // PC time of the next step, or kNoDeadline.
  virtual int64_t NextDue() const = 0;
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
