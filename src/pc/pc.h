// The PC the DOS programs believe they run on: its devices, its clock, the interrupt flag,
// and the way out of a program. A host realises it (window, headless, terminal).
#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>

#include "pc/board.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/heap.h"
#include "pc/host_link.h"
#include "pc/idle_policy.h"
#include "pc/keyboard.h"
#include "pc/mouse_driver.h"
#include "pc/opl2_audio.h"
#include "pc/opl2_port.h"
#include "pc/timer.h"
#include "pc/video_card.h"

namespace zv {

struct PcOptions {
  std::filesystem::path dosDirectory = ".";
  // Files the DOS directory lacks are read from here (an installed ZV17.DAT); empty: none.
  std::filesystem::path readOnlyDirectory;
  uint32_t heapBytes = 512 * 1024;
  bool vesa = true;
  bool mouse = true;
  bool adlib = true;
  bool monoAdapter = false;
  uint16_t winGranularityKb = 64;
  uint32_t clockSeed = 0;  // what the DOS clock gives Randomize (the host sets it; --seed)
};

// The board of its devices: their clock, their bus and the speaker.
class Pc final : public Clock, public IsaBus, public Speaker {
 public:
  explicit Pc(const PcOptions& options = {});
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  const PcOptions& Options() const { return options_; }

  VideoCard video;
  Keyboard keyboard;
  MouseDriver mouse;
  Opl2Port opl;
  Opl2Audio audio;  // the card's sound, on the PC's clock
  Timer timer;
  Console console;
  Dos dos;
  Heap heap;

  // Port I/O as the programs do it (OUT dx, al / IN al, dx), routed to the devices.
  void Out(uint16_t port, uint8_t value);
  uint8_t In(uint16_t port);

  // The PC's clock in nanoseconds since power-on. Only the host moves it.
  int64_t Now() const override { return now_.load(std::memory_order_relaxed); }
  // When input the host delivers now happened, on the PC's clock: with a host in real time the
  // clock stands still while the host waits and catches up after, so its real time.
  int64_t InputTime() const override;
  // Seed for the program's random generator: the DOS clock, or --seed.
  uint32_t ClockSeed() const { return options_.clockSeed; }

  // A poll that found nothing to do: lets input arrive and time pass (at most until `deadline`).
  // A host in virtual time moves the clock itself (HostLink::Idle); without a host the clock
  // jumps to the deadline, or by a millisecond. With a host in real time, input that has arrived
  // is delivered on every poll and the clock follows real time; whether the host then waits, and
  // until when, is IdlePolicy's answer to what the PC saw since the last poll:
  //  - a poll with a deadline (a retrace, a delay) lets the host wait until it at once, and the
  //    input polls after it count their period without change from its end;
  //  - a poll for input lets the host wait only once polling has gone on for a retrace period
  //    and kQuietPolls polls without any change (no input, no key taken, nothing drawn, no
  //    tick the program looked at), so that a program reacting to input over several polls
  //    never waits between them;
  //  - the wait ends when input arrives, and at the latest at the next moment the PC knows of
  //    that can change what the program or the screen sees: the timer tick (unless the audio
  //    thread runs it), a blink phase of the text screen, the script's next step, the host's
  //    next drawing; and after a second at most;
  //  - when the audio thread runs the ticks, a program that has looked at what they change
  //    (with interrupts off, Cli) since its last poll is woken by the next tick
  //    (RealTimeHost::WakeFromTick), or does not wait if one ran since it looked.
  void Idle(int64_t deadline = kNoDeadline) override;
  static constexpr int64_t kQuietNs = IdlePolicy::kQuietNs;
  static_assert(kQuietNs == VideoCard::kFrameNs, "quiet is one retrace period");
  static constexpr int kQuietPolls = IdlePolicy::kQuietPolls;
  static constexpr int64_t kLongestWaitNs = IdlePolicy::kLongestWaitNs;

  // The host's side of time: moves the clock to `ns`, running the timer interrupt (vector 08h)
  // at its programmed rate on the way, unless the host's audio thread runs the ticks itself.
  void AdvanceTo(int64_t ns);
  // Runs one timer interrupt now: what the audio thread calls between samples, under the lock.
  void RunTimerInterrupt();
  // The audio clock takes the ticks (and the card's samples are taken from RenderAudio).
  void SetTicksFromAudio(bool fromAudio) {
    ticksFromAudio_ = fromAudio;
    audio.SetTaken(fromAudio);
  }
  bool TicksFromAudio() const { return ticksFromAudio_; }

  // The one audio clock: renders the card's next `count` samples at 49,716 Hz, running vector
  // 08h at the PIT's rate between them under the interrupt lock, each register write heard from
  // the sample of its time (its tick's time plus the bus time of the accesses before it). With
  // no host the PC's clock follows the samples (an offline render); a host that owns the clock
  // (the window's real time) keeps it. Needs SetTicksFromAudio(true).
  void RenderAudio(int16_t* out, size_t count);

  // The bus of the port devices (IsaBus).
  std::unique_lock<std::recursive_mutex> AccessLock() override;
  int64_t BusAccess(int64_t ns) override;
  bool AccessOnAudioClock() const override { return inAudioTick_ || !(ticksFromAudio_ && host_); }

  // CLI/STI. Interrupt handlers (the timer tick on the audio thread) run under this lock.
  void Cli();
  void Sti();
  bool InterruptsEnabled() const { return !cliHeld_; }
  std::recursive_mutex& InterruptLock() { return interruptLock_; }

  // Ends the program with an exit code: unwinds to the program's entry.
  [[noreturn]] void Halt(int code);

  void Beep(int hz, int ms) override;

  // Host wiring.
  void AttachHost(HostLink* host);
  HostLink* Host() const { return host_; }
  // Input due at known times (a script) in a real-time host: stepped on every poll.
  void AttachTimedInput(TimedInput* input) { timedInput_ = input; }
  // When the timer interrupt runs next on the main thread (kNoDeadline when the audio thread
  // runs it).
  int64_t NextTick() const;
  // The window's close button: the next Idle throws CloseRequest, once.
  void RequestClose() { closeRequested_ = true; }
  bool Closing() const { return closeDelivered_; }
  // The host pointer at screen pixel (x, y) of the picture shown now; the driver gets the
  // position in its own coordinates for the current mode and mickey ratio.
  void HostPointer(int x, int y);
  // What the program's own exit would write to its settings and bookmarks files, written now:
  // for a host whose reader can leave without that exit (a web page closed or reloaded). The
  // program sets it once its settings are loaded; RunProgram clears it when the program ends.
  void SetSaveOnLeave(std::function<void()> save) { saveOnLeave_ = std::move(save); }
  void SaveOnLeave() const {
    if (saveOnLeave_) saveOnLeave_();
  }
  // Driver coordinates -> screen pixel, the inverse of HostPointer, for the text pointer.
  void DriverToScreen(int dx, int dy, int& x, int& y) const;

 private:
  void RealTimeIdle(int64_t deadline);
  void FollowRealTime(int64_t deadline);
  bool SomethingChanged();

  PcOptions options_;
  HostLink* host_ = nullptr;
  RealTimeHost* realTime_ = nullptr;
  TimedInput* timedInput_ = nullptr;
  IdlePolicy idlePolicy_;
  uint64_t seenGeneration_ = 0;
  uint16_t seenKeyHead_ = 0;
  std::atomic<int64_t> now_{0};
  int64_t nextTick_ = 0;
  uint64_t tickReloadGeneration_ = 0;
  bool ticksFromAudio_ = false;
  // The audio clock: the time of its next tick in units of 1/49,716 ns (a sample is 1e9 of
  // them), and the time of the tick it is running.
  int64_t audioNextTick_ = 0;
  uint64_t audioReloadGeneration_ = ~uint64_t{0};
  int64_t audioTickNs_ = 0;
  // The ticks run so far (on either clock), the count when the program last took Cli and at
  // its last poll, whether it took Cli since its last poll, and whether it waits to be woken by
  // the next tick of the audio thread.
  std::atomic<uint64_t> ticksRun_{0};
  uint64_t ticksAtCli_ = 0;
  uint64_t ticksAtPoll_ = 0;
  bool cliSinceIdle_ = false;
  std::atomic<bool> tickWaiter_{false};
  // Set on the thread that runs a tick of the audio clock, for that tick: the program's own
  // thread never sees it, whatever the audio thread does meanwhile. That thread holds the lock
  // already: a port device's access there needs no lock of its own.
  static inline thread_local bool inAudioTick_ = false;
  std::recursive_mutex interruptLock_;
  bool cliHeld_ = false;
  bool closeRequested_ = false;
  bool closeDelivered_ = false;
  std::function<void()> saveOnLeave_;
};

}  // namespace zv
