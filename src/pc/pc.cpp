#include "pc/pc.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace zv {

Pc::Pc(const PcOptions& options)
    : video(*this, options.vesa, options.winGranularityKb, options.monoAdapter),
      keyboard(*this),
      mouse(*this, options.mouse),
      opl(*this, *this, audio, options.adlib),
      console(video, *this),
      dos(options.dosDirectory, options.readOnlyDirectory),
      heap(options.heapBytes),
      options_(options) {
  nextTick_ = timer.PeriodNs();
}

void Pc::Out(uint16_t port, uint8_t value) {
  switch (port) {
    case port::kOplAddress:
    case port::kOplData: opl.Out(port, value); break;
    case port::kPitChannel0:
    case port::kPitMode:
    case port::kPicCommand: timer.Out(port, value); break;
    default: video.Out(port, value); break;
  }
}

uint8_t Pc::In(uint16_t port) {
  switch (port) {
    case port::kOplAddress: return opl.In(port);
    default: return video.In(port);
  }
}

void Pc::AttachHost(HostLink* host) {
  host_ = host;
  realTime_ = host ? host->RealTime() : nullptr;
  idlePolicy_.Start(realTime_ ? realTime_->RealNow() : 0);
}

void Pc::Idle(int64_t deadline) {
  if (closeRequested_ && !closeDelivered_) {
    closeDelivered_ = true;
    throw CloseRequest{};
  }
  if (realTime_) {
    RealTimeIdle(deadline);
    idlePolicy_.PollEnded(realTime_->RealNow(), deadline);
  } else if (host_) {
    host_->Idle(deadline);
  } else {
    AdvanceTo(deadline == kNoDeadline ? Now() + 1'000'000 : std::max(deadline, Now() + 1));
  }
  if (closeRequested_ && !closeDelivered_) {
    closeDelivered_ = true;
    throw CloseRequest{};
  }
}

int64_t Pc::InputTime() const { return realTime_ ? std::max(Now(), realTime_->RealNow()) : Now(); }

int64_t Pc::NextTick() const {
  if (ticksFromAudio_) return kNoDeadline;
  if (timer.ReloadGeneration() != tickReloadGeneration_) return Now() + timer.PeriodNs();
  return nextTick_;
}

bool Pc::SomethingChanged() {
  bool changed = video.Generation() != seenGeneration_ || keyboard.Head() != seenKeyHead_;
  seenGeneration_ = video.Generation();
  seenKeyHead_ = keyboard.Head();
  return changed;
}

// PC time follows real time but never passes the poll's deadline (a wait for the retrace does
// not skip it), and always moves.
void Pc::FollowRealTime(int64_t deadline) { AdvanceTo(std::max(std::min(realTime_->RealNow(), deadline), Now() + 1)); }

void Pc::RealTimeIdle(int64_t deadline) {
  RealTimeHost& host = *realTime_;
  IdleFacts facts{.deadline = deadline};
  facts.looked = std::exchange(cliSinceIdle_, false);
  const uint64_t ticks = ticksRun_.load();
  facts.tickSincePoll = ticks != ticksAtPoll_;
  ticksAtPoll_ = ticks;
  facts.input = host.AwaitInput(0);
  // After the host's look: it may just have moved the ticks to the audio clock (a page's sound
  // starting), and then only a tick wakes a program that waits on them.
  facts.ticksFromAudio = ticksFromAudio_;
  if (timedInput_) facts.input |= timedInput_->Step(*this);
  facts.now = host.RealNow();
  facts.changed = SomethingChanged();
  FollowRealTime(deadline);
  facts.showAgain = host.Show();
  facts.closing = closeRequested_ && !closeDelivered_;
  facts.nextTick = NextTick();
  facts.nextBlink = video.NextBlinkChange(Now());
  if (timedInput_) facts.nextTimedInput = timedInput_->NextDue();
  const IdleDecision decision = idlePolicy_.Poll(facts);
  if (!decision.Waits() || decision.until <= host.RealNow()) return;
  if (decision.wakeOnTick) {
    // Either this sees the audio thread's count move, or the audio thread sees the waiter.
    tickWaiter_.store(true);
    if (ticksRun_.load() != ticksAtCli_) {
      tickWaiter_.store(false);
      return;
    }
  }
  {
    struct EndWait {  // also when the host throws out of its wait
      std::atomic<bool>& waiter;
      ~EndWait() { waiter.store(false); }
    } end{tickWaiter_};
    const bool input = host.AwaitInput(decision.until);
    idlePolicy_.WaitEnded(host.RealNow(), input);
  }
  if (timedInput_) {
    const bool input = timedInput_->Step(*this);
    idlePolicy_.WaitEnded(host.RealNow(), input);
  }
  FollowRealTime(deadline);
  host.Show();
}

void Pc::AdvanceTo(int64_t ns) {
  if (ns <= Now()) return;
  if (!ticksFromAudio_) {
    if (timer.ReloadGeneration() != tickReloadGeneration_) {
      // A new rate starts counting from now, as the counter reloads.
      tickReloadGeneration_ = timer.ReloadGeneration();
      nextTick_ = Now() + timer.PeriodNs();
    }
    while (nextTick_ <= ns) {
      // (The bus time of a handler's port accesses may have carried the clock past the tick.)
      now_.store(std::max(Now(), nextTick_), std::memory_order_relaxed);
      if (!cliHeld_) RunTimerInterrupt();
      ticksRun_.fetch_add(1, std::memory_order_relaxed);
      if (timer.ReloadGeneration() != tickReloadGeneration_) {
        tickReloadGeneration_ = timer.ReloadGeneration();
        nextTick_ = Now() + timer.PeriodNs();
      } else {
        nextTick_ += timer.PeriodNs();
      }
    }
    audio.CatchUpTo(Opl2Audio::SampleAt(ns));
  }
  now_.store(std::max(Now(), ns), std::memory_order_relaxed);
}

int64_t Pc::BusAccess(int64_t ns) {
  if (inAudioTick_) {
    audioTickNs_ += ns;
    if (!host_) now_.store(std::max(Now(), audioTickNs_), std::memory_order_relaxed);
    return audioTickNs_;
  }
  // Only the thread that runs the program moves the clock here: no read-modify-write needed.
  int64_t end = Now() + ns;
  now_.store(end, std::memory_order_relaxed);
  return end;
}

std::unique_lock<std::recursive_mutex> Pc::AccessLock() {
  std::unique_lock lock(interruptLock_, std::defer_lock);
  if (!inAudioTick_) lock.lock();
  return lock;
}

void Pc::RenderAudio(int16_t* out, size_t count) {
  constexpr int64_t kSampleUnits = 1'000'000'000;
  std::lock_guard lock(interruptLock_);
  while (count > 0) {
    int64_t taken = static_cast<int64_t>(audio.Taken()) * kSampleUnits;
    if (timer.ReloadGeneration() != audioReloadGeneration_) {
      // A new rate counts from now, as the counter reloads: with no host the PC's clock, which
      // the program's own port accesses may have moved past the samples.
      audioReloadGeneration_ = timer.ReloadGeneration();
      int64_t now = host_ ? taken : std::max(taken, Now() * opl2::kSampleRate);
      audioNextTick_ = now + timer.PeriodNs() * opl2::kSampleRate;
    }
    if (audioNextTick_ <= taken) {
      audioTickNs_ = audioNextTick_ / opl2::kSampleRate;
      if (!host_) now_.store(std::max(Now(), audioTickNs_), std::memory_order_relaxed);
      inAudioTick_ = true;
      if (!cliHeld_) RunTimerInterrupt();
      inAudioTick_ = false;
      audioNextTick_ += timer.PeriodNs() * opl2::kSampleRate;
      ticksRun_.fetch_add(1);
      if (tickWaiter_.load() && tickWaiter_.exchange(false)) realTime_->WakeFromTick();
      continue;
    }
    // The samples before the tick.
    size_t due = static_cast<size_t>((audioNextTick_ - taken + kSampleUnits - 1) / kSampleUnits);
    size_t n = std::min(count, due);
    audio.Take(out, n);
    out += n;
    count -= n;
  }
  if (!host_) now_.store(std::max(Now(), Opl2Audio::TimeOf(audio.Taken())), std::memory_order_relaxed);
}

void Pc::RunTimerInterrupt() {
  std::lock_guard lock(interruptLock_);
  InterruptHandler handler = timer.GetVector(8);
  if (handler) handler();
}

void Pc::Cli() {
  if (cliHeld_) return;
  interruptLock_.lock();
  cliHeld_ = true;
  if (!inAudioTick_) {
    cliSinceIdle_ = true;
    ticksAtCli_ = ticksRun_.load(std::memory_order_relaxed);
  }
}

void Pc::Sti() {
  if (!cliHeld_) return;
  cliHeld_ = false;
  interruptLock_.unlock();
}

void Pc::Halt(int code) {
  Sti();
  throw HaltException{code};
}

void Pc::Beep(int hz, int ms) {
  if (host_) host_->Beep(hz, ms);
}

void Pc::HostPointer(int x, int y) {
  int64_t dx, dy;
  switch (video.Mode()) {
    case VideoMode::Text80x25:  // the driver's text screen is a virtual 640x200
      dx = x, dy = y / 2;
      break;
    case VideoMode::Vga320x200: dx = int64_t{x} * 2, dy = y; break;
    default:  // banked modes: positions follow the mickey ratio, 2 mickeys a pixel
      dx = int64_t{x} * 16 / mouse.MickeyRatioX(), dy = int64_t{y} * 16 / mouse.MickeyRatioY();
      break;
  }
  // A pointer far past the screen is at its edge: the driver's coordinates are 16-bit, and it
  // holds them within its range anyway.
  auto driver = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); };
  mouse.HostMove(driver(dx), driver(dy));
}

void Pc::DriverToScreen(int dx, int dy, int& x, int& y) const {
  switch (video.Mode()) {
    case VideoMode::Text80x25: x = dx, y = dy * 2; break;
    case VideoMode::Vga320x200: x = dx / 2, y = dy; break;
    default: x = dx * mouse.MickeyRatioX() / 16, y = dy * mouse.MickeyRatioY() / 16; break;
  }
}

}  // namespace zv
