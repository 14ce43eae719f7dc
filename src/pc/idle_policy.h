// When a poll that found nothing lets a real-time host wait, and until when: a value fed with
// what happened since the last poll. It owns no clock, host or lock; Pc gathers the facts and
// carries out the answer.
#pragma once
#include <cstdint>

#include "pc/host_link.h"

namespace zv {

// What the PC saw at one poll, after the host's look for input. Times are on the PC's clock,
// which follows real time; kNoDeadline where there is none.
struct IdleFacts {
  int64_t now = 0;                  // real time after the look
  int64_t deadline = kNoDeadline;   // the poll's own (a retrace, a delay); none: a poll for input
  bool input = false;               // the look or the script's timed input delivered some
  bool changed = false;             // something drawn or a key taken since the last poll
  bool looked = false;              // the program took Cli since its last poll
  bool tickSincePoll = false;       // a timer tick ran since the last poll
  bool ticksFromAudio = false;      // the audio thread runs the ticks
  bool closing = false;             // a close request waits to be thrown
  int64_t showAgain = kNoDeadline;  // when the host wants to be asked again (RealTimeHost::Show)
  int64_t nextTick = kNoDeadline;   // on the main thread
  int64_t nextBlink = kNoDeadline;
  int64_t nextTimedInput = kNoDeadline;
};

struct IdleDecision {
  int64_t until = kNoWait;  // wait for input until then; kNoWait: do not wait
  bool wakeOnTick = false;  // the audio thread's next tick ends the wait too
  static constexpr int64_t kNoWait = -1;
  bool Waits() const { return until != kNoWait; }
  bool operator==(const IdleDecision&) const = default;
};

class IdlePolicy {
 public:
  // Polling without change this long lets the host wait: one retrace period.
  static constexpr int64_t kQuietNs = 1'000'000'000 / 70;
  // ... and this many polls: a polling loop makes them in microseconds, straight-line code on
  // its way (drawing the cursor reads the mouse twice) never.
  static constexpr int kQuietPolls = 32;
  static constexpr int64_t kLongestWaitNs = 1'000'000'000;

  // The host attached at real time `now`: the quiet period starts.
  void Start(int64_t now) { QuietFrom(now); }
  // One poll: whether and until when the host waits.
  IdleDecision Poll(const IdleFacts& facts);
  // The wait ended at `now`, with input or without.
  void WaitEnded(int64_t now, bool input) {
    if (input) QuietFrom(now);
  }
  // The poll returns at `now`. A wait for a time is not a poll for input: the input polls after
  // it count their quiet period from its end. (A lone mouse poll after the card's 80 ms detection
  // otherwise waited a second, with nothing but input to end the wait while the audio clock runs
  // the ticks.)
  void PollEnded(int64_t now, int64_t deadline) {
    if (deadline != kNoDeadline) QuietFrom(now);
  }

 private:
  // Input or a change at `now`: the quiet period (its time and its polls) starts again.
  void QuietFrom(int64_t now) {
    lastChange_ = now;
    quietPolls_ = 0;
  }

  int64_t lastChange_ = 0;  // real time of the last input or change the program made
  int quietPolls_ = 0;      // polls since then (up to kQuietPolls)
};

}  // namespace zv
