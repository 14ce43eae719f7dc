#include "pc/idle_policy.h"

#include <algorithm>

namespace zv {

IdleDecision IdlePolicy::Poll(const IdleFacts& f) {
  // A tick the program has looked at may have sent it on its way (a delay that ended): the
  // polls it makes on that way are not a polling loop yet.
  if (f.looked && f.tickSincePoll) quietPolls_ = 0;
  if (f.changed || f.input) QuietFrom(f.now);
  if (quietPolls_ < kQuietPolls) ++quietPolls_;
  if (f.input || f.closing) return {};
  // Quiet takes both time and polls: a host whose own look took a retrace period (a page busy
  // elsewhere) has not seen the program poll for one.
  if (f.deadline == kNoDeadline && (f.now - lastChange_ < kQuietNs || quietPolls_ < kQuietPolls)) return {};
  const int64_t until =
      std::min({f.deadline, f.nextTick, f.nextBlink, f.showAgain, f.nextTimedInput, f.now + kLongestWaitNs});
  // Only a tick wakes a program that waits on the audio thread's ticks.
  return {until, f.ticksFromAudio && f.looked};
}

}  // namespace zv
