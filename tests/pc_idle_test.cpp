// The PC's idle model with a host in real time: when a poll lets the host wait, until when, and
// that input ends the wait, on a host whose clock the test moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

#include "pc/pc.h"

namespace {

constexpr int64_t kMs = 1'000'000;

// Real time moves 10 us a poll on its own; waits jump it to their end or to the next key.
struct ClockHost : zv::RealTimeHost {
  zv::Pc* pc = nullptr;
  int64_t clock = 0;
  std::deque<int64_t> keysAt;  // real times at which Enter is pressed
  // Other input, delivered in one look at its real time (a press and its release in one flush).
  std::deque<std::pair<int64_t, std::function<void(zv::Pc&)>>> inputAt;
  std::vector<std::pair<int64_t, int64_t>> waits;  // (from, until)
  int64_t pollNs = 10'000;                         // what the host's own look costs

  int64_t RealNow() const override { return clock; }
  bool AwaitInput(int64_t until) override {
    clock += pollNs;
    if (until > clock) {
      waits.push_back({clock, until});
      int64_t next = until;
      if (!keysAt.empty()) next = std::min(next, keysAt.front());
      if (!inputAt.empty()) next = std::min(next, inputAt.front().first);
      clock = std::max(clock, next);
    }
    bool any = false;
    while (!keysAt.empty() && keysAt.front() <= clock) {
      keysAt.pop_front();
      pc->keyboard.HostKey(13, 28);
      any = true;
    }
    while (!inputAt.empty() && inputAt.front().first <= clock) {
      inputAt.front().second(*pc);
      inputAt.pop_front();
      any = true;
    }
    return any;
  }
};

struct IdleModel : ::testing::Test {
  zv::Pc pc;
  ClockHost host;
  IdleModel() {
    host.pc = &pc;
    pc.AttachHost(&host);
  }
  ~IdleModel() override { pc.AttachHost(nullptr); }
  // Polls the keyboard until real time reaches `until` or a key comes; returns when it came.
  int64_t PollUntil(int64_t until) {
    while (host.clock < until) {
      if (pc.keyboard.KeyPressed()) {
        pc.keyboard.ReadKey();
        return host.clock;
      }
    }
    return -1;
  }
};

TEST_F(IdleModel, PollsWaitOnlyAfterARetracePeriodWithoutChangeAndWakeForTheTickAndInput) {
  pc.SetTicksFromAudio(true);            // no tick on this thread: nothing to wake for but input
  pc.video.BiosSetCursorShape(0x20, 0);  // and nothing that blinks
  PollUntil(200 * kMs);
  ASSERT_FALSE(host.waits.empty());
  EXPECT_GE(host.waits.front().first, zv::Pc::kQuietNs);  // polled without waiting for a frame
  EXPECT_NEAR(host.waits.front().second - host.waits.front().first, zv::Pc::kLongestWaitNs, 20'000);

  // A key ends the wait at once; the polls that follow do not wait until the program has
  // gone a retrace period without change again.
  host.waits.clear();
  host.keysAt = {1500 * kMs, 1503 * kMs};
  EXPECT_EQ(PollUntil(3000 * kMs), 1500 * kMs);
  EXPECT_GE(PollUntil(3000 * kMs), 1503 * kMs);
  EXPECT_LT(host.clock, 1504 * kMs);
  ASSERT_FALSE(host.waits.empty());
  for (auto [from, until] : host.waits) EXPECT_TRUE(from < 1500 * kMs || from >= 1503 * kMs + zv::Pc::kQuietNs);

  // Ticks on this thread: the wait ends at the next one.
  pc.SetTicksFromAudio(false);
  host.waits.clear();
  PollUntil(host.clock + 500 * kMs);
  ASSERT_GT(host.waits.size(), 3u);
  EXPECT_EQ(host.waits.back().second, pc.NextTick() - pc.timer.PeriodNs());
}

TEST_F(IdleModel, ARetraceWaitSleepsToTheEdgeAndTextBlinksWakeOnlyWhenSomethingBlinks) {
  pc.SetTicksFromAudio(true);
  PollUntil(5 * kMs);
  pc.keyboard.HostKey(13, 28);  // a change just now: input polls would not wait
  pc.keyboard.ReadKey();
  while (!(pc.In(zv::port::kInputStatus1) & 8)) {
  }
  ASSERT_EQ(host.waits.size(), 1u);
  EXPECT_EQ(host.waits[0].second % zv::VideoCard::kFrameNs, 0);  // the frame's start, at once

  // Text mode: the visible cursor blinks every 8 frames; hidden, with no blinking cell, nothing
  // wakes the host but input and the longest wait.
  host.waits.clear();
  PollUntil(host.clock + 300 * kMs);
  ASSERT_FALSE(host.waits.empty());
  EXPECT_EQ(host.waits.back().second % (8 * zv::VideoCard::kFrameNs), 0);
  pc.video.BiosSetCursorShape(0x20, 0);
  host.waits.clear();
  PollUntil(host.clock + 3000 * kMs);
  ASSERT_FALSE(host.waits.empty());
  EXPECT_NEAR(host.waits.back().second - host.waits.back().first, zv::Pc::kLongestWaitNs, 20'000);
  uint8_t* text = pc.video.TextSegment(0xB800);
  text[0] = 'A', text[1] = 0x87;  // a blinking character
  host.waits.clear();
  PollUntil(host.clock + 1000 * kMs);
  ASSERT_FALSE(host.waits.empty());
  EXPECT_EQ(host.waits.back().second % (16 * zv::VideoCard::kFrameNs), 0);
}

TEST_F(IdleModel, InputPollsRightAfterATimedWaitDoNotWait) {
  pc.SetTicksFromAudio(true);  // nothing but input ends a wait
  pc.video.BiosSetCursorShape(0x20, 0);
  PollUntil(200 * kMs);  // long quiet: the next input poll would wait
  // The program waits 80 ms for a time (as the card's detection does), then polls the mouse a
  // few times on its way, as drawing its cursor does: none of those polls may wait.
  const int64_t until = host.clock + 80 * kMs;
  while (pc.Now() < until) pc.Idle(until);
  host.waits.clear();
  int16_t x, y;
  uint16_t buttons;
  for (int i = 0; i < 4; ++i) pc.mouse.GetStatus(buttons, x, y);
  EXPECT_TRUE(host.waits.empty());
  // A program that then goes on polling waits once a retrace period has passed without change.
  PollUntil(host.clock + 100 * kMs);
  ASSERT_FALSE(host.waits.empty());
  EXPECT_GE(host.waits.front().first, until + zv::Pc::kQuietNs);

  // The same on a host whose every look takes longer than a retrace period (a browser page
  // busy with something else): a few polls on the program's way are still not a loop.
  const int64_t again = host.clock + 80 * kMs;
  while (pc.Now() < again) pc.Idle(again);
  host.waits.clear();
  host.pollNs = 20 * kMs;
  for (int i = 0; i < 4; ++i) pc.mouse.GetStatus(buttons, x, y);
  EXPECT_TRUE(host.waits.empty());
  PollUntil(host.clock + 2000 * kMs);
  EXPECT_FALSE(host.waits.empty());
}

// A click or a tap (press and release in one look) that ends a long wait reaches a program that
// polls the buttons as the menus do, however long the pointer rested before it; so do a double
// click, and a click on a screen that reads only the keyboard for a while before it looks. (A
// press was stamped with the clock of before the wait, and had expired when first read.)
TEST_F(IdleModel, AClickAfterALongRestIsSeenHoweverShort) {
  pc.SetTicksFromAudio(true);  // nothing but input ends a wait: the longest waits
  pc.video.BiosSetCursorShape(0x20, 0);
  uint16_t buttons;
  pc.mouse.Reset(buttons);
  auto press = [](bool down) { return [down](zv::Pc& p) { p.mouse.HostButton(0, down); }; };
  auto tap = [](zv::Pc& p) {
    p.mouse.HostButton(0, true);
    p.mouse.HostButton(0, false);
  };
  struct Case {
    const char* what;
    int64_t restNs;                                 // polling without input before the first press
    std::vector<std::pair<int64_t, bool>> changes;  // (after the rest, down), each in a look of its own
    bool tapAtOnce;                                 // the first press and release in one look
    int64_t keyboardOnlyNs;                         // the program polls only the keyboard this long after the rest
    int clicks;                                     // the presses the program must count
    bool rightFirst = false;                        // each pass reads for the right button first
  };
  const Case cases[] = {
      {"a tap after 1 s", 1000 * kMs, {}, true, 0, 1},
      {"a tap after 3 s", 3000 * kMs, {}, true, 0, 1},
      {"a 15 ms click after 1 s", 1000 * kMs, {{0, true}, {15 * kMs, false}}, false, 0, 1},
      {"a double click after 1 s",
       1000 * kMs,
       {{0, true}, {40 * kMs, false}, {90 * kMs, true}, {130 * kMs, false}},
       false,
       0,
       2},
      {"a tap on a screen busy with keys for 2 s", 1000 * kMs, {}, true, 2000 * kMs, 1},
      {"a tap after 1 s, the right button read first", 1000 * kMs, {}, true, 0, 1, true},
      {"a tap after 1 s, then a tap right after it",
       1000 * kMs,
       {{0, true}, {0, false}, {0, true}, {0, false}},
       true,
       0,
       3,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int64_t at = host.clock + c.restNs;
    if (c.tapAtOnce) host.inputAt.push_back({at, tap});
    for (auto [after, down] : c.changes) host.inputAt.push_back({at + after, press(down)});
    while (host.clock < at + c.keyboardOnlyNs) pc.keyboard.KeyPressed();
    int clicks = 0;
    bool was = false;
    int16_t x, y;
    // As the menus poll: the left button, then the right one, each a status read of its own;
    // whichever read a change comes in, the left one's sees it.
    uint16_t right;
    while (host.clock < at + c.keyboardOnlyNs + 1000 * kMs) {
      if (c.rightFirst) pc.mouse.GetStatus(right, x, y);
      pc.mouse.GetStatus(buttons, x, y);
      if ((buttons & 1) && !was) ++clicks;
      was = buttons & 1;
      if (!c.rightFirst) pc.mouse.GetStatus(right, x, y);
    }
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(buttons & 1, 0);
  }
}

// The audio clock's ticks, as a window with a sound device runs them: the device's callback
// renders 1,024 frames at a time as real time passes, running the ticks among them on its own
// thread. A wait ends when input comes, at `until`, or at the end of a callback that asked to
// wake the program (RealTimeHost::WakeFromTick).
struct AudioClockHost : ClockHost {
  static constexpr int64_t kCallbackNs = 1024LL * 1'000'000'000 / 48000;
  int64_t rendered = 0;   // real time the callbacks have covered
  int64_t audioFrom = 0;  // real time the sound started at
  int wakes = 0;
  bool woken = false;
  void WakeFromTick() override {
    ++wakes;
    woken = true;
  }
  void RenderTo(int64_t t) {
    if (!pc->TicksFromAudio()) return;
    while (rendered + kCallbackNs <= t && !woken) {
      rendered += kCallbackNs;
      std::vector<int16_t> samples(
          static_cast<size_t>(zv::Opl2Audio::SampleAt(rendered - audioFrom) - pc->audio.Taken()));
      pc->RenderAudio(samples.data(), samples.size());
    }
  }
  bool AwaitInput(int64_t until) override {
    clock += 10'000;
    woken = false;
    if (until > clock) {
      waits.push_back({clock, until});
      int64_t end = keysAt.empty() ? until : std::min(until, std::max(clock, keysAt.front()));
      RenderTo(end);
      clock = woken ? std::max(clock, rendered) : end;
    }
    RenderTo(clock);
    return false;
  }
};

struct TicksFromAudio : ::testing::Test {
  zv::Pc pc;
  AudioClockHost host;
  int ticks = 0;  // the program's own tick counter, which its timer handler counts
  TicksFromAudio() {
    host.pc = &pc;
    pc.AttachHost(&host);
    pc.SetTicksFromAudio(true);
    pc.video.BiosSetCursorShape(0x20, 0);  // nothing blinks
    pc.timer.SetVector(8, [this] { ++ticks; });
  }
  ~TicksFromAudio() override {
    pc.timer.SetVector(8, nullptr);
    pc.AttachHost(nullptr);
  }
  // Reads the counter as a DOS program does, with interrupts off.
  int Ticks() {
    pc.Cli();
    int n = ticks;
    pc.Sti();
    return n;
  }
};

// A program that polls the keyboard while it waits for its tick counter sees each tick as it
// comes, not at the next key or a second later; a program that only polls for input is not
// woken by ticks at all.
TEST_F(TicksFromAudio, APollThatWaitsOnTheTickCounterSeesEachTick) {
  const int64_t period = pc.timer.PeriodNs();
  host.clock = host.rendered = 100 * kMs;
  int from = Ticks();
  while (Ticks() < from + 25) pc.keyboard.KeyPressed();
  // 25 ticks, each seen by the end of the callback that ran it.
  EXPECT_LT(host.clock - 100 * kMs, 26 * period + AudioClockHost::kCallbackNs);
  EXPECT_GT(host.wakes, 0);

  pc.keyboard.KeyPressed();  // the poll after the counter's last look
  host.wakes = 0;
  host.waits.clear();
  int64_t start = host.clock;
  while (host.clock < start + 3000 * kMs) pc.keyboard.KeyPressed();
  EXPECT_EQ(host.wakes, 0);
  ASSERT_FALSE(host.waits.empty());
  EXPECT_NEAR(host.waits.back().second - host.waits.back().first, zv::Pc::kLongestWaitNs, 20'000);
  EXPECT_GE(ticks, from + 25 + 3000 * kMs / period - 1);  // the ticks ran all along
}

// A delay on the tick counter that has ended sends the program on its way, and the few polls
// it makes there (drawing the cursor reads the mouse) do not wait, though the program had been
// polling without change for long.
TEST_F(TicksFromAudio, PollsRightAfterATickTheProgramLookedAtDoNotWait) {
  host.clock = host.rendered = 100 * kMs;
  int from = Ticks();
  while (Ticks() < from + 3) pc.keyboard.KeyPressed();
  host.waits.clear();
  int16_t x, y;
  uint16_t buttons;
  for (int i = 0; i < 4; ++i) pc.mouse.GetStatus(buttons, x, y);
  EXPECT_TRUE(host.waits.empty());
}

// A host that moves the ticks to the audio clock in the middle of a poll (the page's sound
// starts with the first key, while the program waits on its tick counter): the program is
// woken by the audio clock's first tick, not after the longest wait.
struct LateAudioHost : AudioClockHost {
  int64_t soundAt = 0;
  bool AwaitInput(int64_t until) override {
    if (until == 0 && !pc->TicksFromAudio() && clock >= soundAt) {
      pc->SetTicksFromAudio(true);
      audioFrom = rendered = clock;
    }
    return AudioClockHost::AwaitInput(until);
  }
};

TEST(TicksFromAudioLater, AProgramWaitingOnItsTicksAcrossTheSwitchSeesTheNextTick) {
  zv::Pc pc;
  LateAudioHost host;
  host.pc = &pc;
  host.soundAt = 300 * kMs;
  pc.AttachHost(&host);
  pc.video.BiosSetCursorShape(0x20, 0);
  int ticks = 0;
  pc.timer.SetVector(8, [&ticks] { ++ticks; });
  auto read = [&] {
    pc.Cli();
    int n = ticks;
    pc.Sti();
    return n;
  };
  const int64_t period = pc.timer.PeriodNs();
  int from = read();
  while (read() < from + 10) pc.keyboard.KeyPressed();
  EXPECT_TRUE(pc.TicksFromAudio());
  EXPECT_LT(host.clock, 11 * period + 2 * AudioClockHost::kCallbackNs);
  pc.timer.SetVector(8, nullptr);
  pc.AttachHost(nullptr);
}

}  // namespace
