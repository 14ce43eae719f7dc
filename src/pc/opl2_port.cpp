#include "pc/opl2_port.h"

#include <algorithm>
#include <mutex>

#include "pc/opl2_audio.h"

namespace zv {

void Opl2Port::CatchUp() {
  accessEnd_ = bus_.BusAccess(kBusAccessNs);
  chipNs_ = std::max(chipNs_ + kBusAccessNs, clock_.Now());
  auto expire = [&](int64_t& start, uint8_t preset, int64_t tick, uint8_t flag, uint8_t maskBit) {
    if (start < 0) return;
    int64_t period = (256 - preset) * tick;
    if (chipNs_ - start >= period) {
      if (!(regs_[4] & maskBit)) status_ |= flag | 0x80;
      start += (chipNs_ - start) / period * period;  // the counter reloads and runs on
    }
  };
  expire(timer1Start_, regs_[2], kTimer1TickNs, 0x40, 0x40);
  expire(timer2Start_, regs_[3], kTimer2TickNs, 0x20, 0x20);
}

void Opl2Port::Out(uint16_t p, uint8_t value) {
  if (!present_) return;
  auto lock = bus_.AccessLock();
  CatchUp();
  if (p == port::kOplAddress) {
    address_ = value;
  } else if (p == port::kOplData) {
    Write(address_, value);
  }
}

uint8_t Opl2Port::In(uint16_t p) {
  if (!present_) return 0xFF;  // nothing answers on the bus
  if (p != port::kOplAddress) return 0xFF;
  auto lock = bus_.AccessLock();
  CatchUp();
  return static_cast<uint8_t>(status_ | 0x06);  // bits 1-2 read as set on the YM3812
}

void Opl2Port::Write(uint8_t reg, uint8_t value) {
  if (reg == 4) {
    if (value & 0x80) {  // IRQ reset: clears the flags, the other bits are not written
      status_ = 0;
      return;
    }
    regs_[4] = value;
    timer1Start_ = (value & 0x01) ? (timer1Start_ < 0 ? chipNs_ : timer1Start_) : -1;
    timer2Start_ = (value & 0x02) ? (timer2Start_ < 0 ? chipNs_ : timer2Start_) : -1;
    return;
  }
  regs_[reg] = value;
  if (reg == 2 || reg == 3) return;
  // Heard from the sample of the access's time.
  if (bus_.AccessOnAudioClock()) audio_.Write(Opl2Audio::SampleAt(accessEnd_), reg, value);
  else audio_.WriteNow(reg, value);
}

}  // namespace zv
