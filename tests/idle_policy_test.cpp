// The idle policy on its own: what a poll with a given past decides (wait until when, or not).
#include <gtest/gtest.h>

#include <vector>

#include "pc/idle_policy.h"

namespace {

using zv::IdleDecision;
using zv::IdleFacts;
using zv::IdlePolicy;

// Times here are in nanoseconds, so 50 * kMs is 50,000,000.
constexpr int64_t kMs = 1'000'000;
// A default-built decision stands for "do not wait"; the loop at the end compares both of its
// fields, so a refused wait must also leave wakeOnTick at its default.
constexpr IdleDecision kNoWait{};

// One thing the PC told the policy before the poll under test.
struct Step {
  enum Kind { kPoll, kWaitEnded, kPollEnded } kind;
  // Only a kPoll step hands over the whole struct. kWaitEnded reads just `now`, and kPollEnded
  // just `now` and `deadline`.
  IdleFacts facts;
  bool input = false;  // kWaitEnded: the wait ended with input
};

Step Poll(IdleFacts facts) { return {Step::kPoll, facts}; }
Step WaitEnded(int64_t now, bool input) { return {Step::kWaitEnded, {.now = now}, input}; }
Step PollEnded(int64_t now, int64_t deadline) { return {Step::kPollEnded, {.now = now, .deadline = deadline}}; }

// `n` polls for input without change, `gapNs` apart, from `fromNs`.
std::vector<Step> Polls(int64_t fromNs, int n, int64_t gapNs) {
  std::vector<Step> steps;
  // The first poll falls on `fromNs` itself, so the last is at fromNs + (n - 1) * gapNs: Polls(0,
  // 5, 20 * kMs) ends at 80 ms, and Polls(0, 40, 10'000) at 0.39 ms.
  for (int i = 0; i < n; ++i) steps.push_back(Poll({.now = fromNs + i * gapNs}));
  return steps;
}

// A polling loop from power-on: 40 polls a millisecond apart, the last at 39 ms; quiet by then.
std::vector<Step> QuietLoop() { return Polls(0, 40, kMs); }

// Joins two pasts in replay order. Nothing sorts the steps by time, so the right-hand side must
// start no earlier than the left one ends; QuietLoop() ends at 39 ms, which is why the steps added
// to it begin at 40 ms.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(IdlePolicy, DecidesEachSituationAsTheModelSays) {
  struct Case {
    const char* what;
    std::vector<Step> before;
    IdleFacts poll;
    IdleDecision expected;
  };
  // `until` is a point in time, not a length, so the cap is counted from the poll under test. It
  // fits only cases that poll at 50 ms; a case with another `now` needs its own sum.
  const int64_t kCap = 50 * kMs + IdlePolicy::kLongestWaitNs;
  // Facts a case does not name keep their IdleFacts defaults, so each row shows only what matters
  // to it.
  const Case cases[] = {
      {"a polling loop quiet for a retrace period and 32 polls waits a second at most",
       QuietLoop(),
       {.now = 50 * kMs},
       {kCap}},
      {"32 polls within a retrace period do not wait yet", Polls(0, 40, 10'000), {.now = kMs}, kNoWait},
      {"a poll with a deadline waits until it at once", {}, {.now = kMs, .deadline = 5 * kMs}, {5 * kMs}},
      {"straight-line polls after a timed wait do not wait",
       QuietLoop() + std::vector{Poll({.now = 40 * kMs, .deadline = 120 * kMs}), PollEnded(120 * kMs, 120 * kMs)},
       {.now = 121 * kMs},
       kNoWait},
      {"a host whose look takes longer than a retrace has not seen a polling loop",
       Polls(0, 5, 20 * kMs),
       {.now = 100 * kMs},
       kNoWait},
      {"a tick the program looked at starts the polls' count again",
       QuietLoop(),
       {.now = 50 * kMs, .looked = true, .tickSincePoll = true},
       kNoWait},
      {"input that ended a wait starts the quiet period again",
       QuietLoop() + std::vector{Poll({.now = 40 * kMs}), WaitEnded(500 * kMs, true)},
       {.now = 501 * kMs},
       kNoWait},
      {"input at a poll with a deadline does not wait",
       QuietLoop(),
       {.now = 50 * kMs, .deadline = 60 * kMs, .input = true},
       kNoWait},
      {"something drawn or a key taken does not wait", QuietLoop(), {.now = 50 * kMs, .changed = true}, kNoWait},
      {"a click after a long rest: the polls that read it do not wait",
       QuietLoop() +
           std::vector{Poll({.now = 40 * kMs}), WaitEnded(3040 * kMs, false), Poll({.now = 3040 * kMs, .input = true})},
       {.now = 3041 * kMs},
       kNoWait},
      {"the script's timed input ends the wait",
       QuietLoop(),
       {.now = 50 * kMs, .nextTimedInput = 300 * kMs},
       {300 * kMs}},
      {"the host's re-ask from Show ends the wait", QuietLoop(), {.now = 50 * kMs, .showAgain = 64 * kMs}, {64 * kMs}},
      {"the main thread's next tick ends the wait", QuietLoop(), {.now = 50 * kMs, .nextTick = 55 * kMs}, {55 * kMs}},
      {"a blink phase ends the wait", QuietLoop(), {.now = 50 * kMs, .nextBlink = 114 * kMs}, {114 * kMs}},
      {"a close request never waits", QuietLoop(), {.now = 50 * kMs, .closing = true}, kNoWait},
      {"a program that looked at the audio thread's ticks is woken by the next one",
       QuietLoop(),
       {.now = 50 * kMs, .looked = true, .ticksFromAudio = true},
       {kCap, true}},
      {"a program that only polls is not woken by the audio thread's ticks",
       QuietLoop(),
       {.now = 50 * kMs, .ticksFromAudio = true},
       {kCap, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new policy for each case keeps one case's past out of the next.
    IdlePolicy policy;
    policy.Start(0);
    // Decisions made while replaying the past are dropped; a wrong one shows only if it alters the
    // final poll.
    for (const Step& s : c.before) {
      switch (s.kind) {
        case Step::kPoll: policy.Poll(s.facts); break;
        case Step::kWaitEnded: policy.WaitEnded(s.facts.now, s.input); break;
        case Step::kPollEnded: policy.PollEnded(s.facts.now, s.facts.deadline); break;
      }
    }
    const IdleDecision got = policy.Poll(c.poll);
    // EXPECT rather than ASSERT, so a mismatch still lets the second field and the remaining cases
    // be checked.
    EXPECT_EQ(got.until, c.expected.until);
    EXPECT_EQ(got.wakeOnTick, c.expected.wakeOnTick);
  }
}

}  // namespace
