// What the PC's board gives the devices on it: the clock, the ISA bus's timing and lock, the
// speaker. Pc provides them; a device takes only those it uses.
#pragma once
#include <cstdint>
#include <mutex>

namespace zv {

// The PC's one clock, as a device that reads it or polls sees it.
class Clock {
 public:
  // Nanoseconds since power-on.
  virtual int64_t Now() const = 0;
  // When input the host delivers now happened, on this clock.
  virtual int64_t InputTime() const = 0;
  // A poll that found nothing to do: lets input arrive and time pass, at most until `deadline`
  // (kNoDeadline: a poll for input).
  virtual void Idle(int64_t deadline) = 0;

 protected:
  ~Clock() = default;
};

// The ISA bus as a port device sees it.
class IsaBus {
 public:
  // The interrupt lock for a port access, unless this thread's timer interrupt holds it already.
  virtual std::unique_lock<std::recursive_mutex> AccessLock() = 0;
  // Charges an access of `ns` to the clock of the moment (the PC's, or the audio clock's during
  // its timer interrupts) and gives the time the access ends.
  virtual int64_t BusAccess(int64_t ns) = 0;
  // Whether that time is on the audio clock. Not on the main thread of a host in real time while
  // the audio thread runs the ticks: that clock is not the audio's, so a sound starts with the
  // next sample.
  virtual bool AccessOnAudioClock() const = 0;

 protected:
  ~IsaBus() = default;
};

// The PC speaker.
class Speaker {
 public:
  // A tone of `hz` for `ms` milliseconds (0 Hz: silence).
  virtual void Beep(int hz, int ms) = 0;

 protected:
  ~Speaker() = default;
};

}  // namespace zv
