// The AdLib card's OPL2 at ports 388h/389h: the address and data latches, the register file,
// the two timers with their status flags, and its path to the card's sound (Opl2Audio).
#pragma once
#include <array>
#include <cstdint>

#include "pc/board.h"

namespace zv {

class Opl2Audio;

namespace port {
inline constexpr uint16_t kOplAddress = 0x388;  // write: register number; read: status
inline constexpr uint16_t kOplData = 0x389;
}  // namespace port

class Opl2Port {
 public:
  // One ISA port access of the card, charged to the PC's clock: the card's documentation asks
  // for 3.3 us after an address write and 23 us after a data write, which programs wait with 6
  // and 22 status reads, so an access takes some 0.6-0.8 us.
  static constexpr int64_t kBusAccessNs = 700;
  static constexpr int64_t kTimer1TickNs = 80'000;   // 80 us
  static constexpr int64_t kTimer2TickNs = 320'000;  // 320 us

  // The card's timers run on `clock`, its accesses go over `bus`, and its sound is `audio`.
  Opl2Port(Clock& pcClock, IsaBus& bus, Opl2Audio& audio, bool present)
      : clock_(pcClock), bus_(bus), audio_(audio), present_(present) {}

  void Out(uint16_t port, uint8_t value);
  uint8_t In(uint16_t port);

  bool Present() const { return present_; }
  const std::array<uint8_t, 256>& Registers() const { return regs_; }

 private:
  void Write(uint8_t reg, uint8_t value);
  void CatchUp();

  Clock& clock_;
  IsaBus& bus_;
  Opl2Audio& audio_;
  bool present_;
  uint8_t address_ = 0;
  std::array<uint8_t, 256> regs_{};
  // The timers run on the chip's own time: the PC's clock plus the bus time of its accesses.
  int64_t chipNs_ = 0;
  int64_t accessEnd_ = 0;  // when the last access ended, on the clock of the moment
  int64_t timer1Start_ = -1, timer2Start_ = -1;
  uint8_t status_ = 0;
};

}  // namespace zv
