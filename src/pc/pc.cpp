#include "pc/pc.h"

namespace zv {

Pc::Pc(const PcOptions& options)
    : video(*this, options.vesa, options.winGranularityKb, options.monoAdapter),
      keyboard(*this),
      mouse(*this, options.mouse),
      opl(*this, options.adlib),
      console(*this),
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

void Pc::Idle(int64_t deadline) {
  if (closeRequested_ && !closeDelivered_) {
    closeDelivered_ = true;
    throw CloseRequest{};
  }
  if (host_) {
    host_->Idle(deadline);
  } else {
    AdvanceTo(deadline == kNoDeadline ? Now() + 1'000'000 : std::max(deadline, Now() + 1));
  }
  if (closeRequested_ && !closeDelivered_) {
    closeDelivered_ = true;
    throw CloseRequest{};
  }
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
      now_.store(nextTick_, std::memory_order_relaxed);
      if (!cliHeld_) RunTimerInterrupt();
      if (timer.ReloadGeneration() != tickReloadGeneration_) {
        tickReloadGeneration_ = timer.ReloadGeneration();
        nextTick_ = Now() + timer.PeriodNs();
      } else {
        nextTick_ += timer.PeriodNs();
      }
    }
  }
  now_.store(ns, std::memory_order_relaxed);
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
  int dx, dy;
  switch (video.Mode()) {
    case VideoMode::Text80x25:  // the driver's text screen is a virtual 640x200
      dx = x, dy = y / 2;
      break;
    case VideoMode::Vga320x200:
      dx = x * 2, dy = y;
      break;
    default:  // banked modes: positions follow the mickey ratio, 2 mickeys a pixel
      dx = x * 16 / mouse.MickeyRatioX(), dy = y * 16 / mouse.MickeyRatioY();
      break;
  }
  mouse.HostMove(dx, dy);
}

void Pc::DriverToScreen(int dx, int dy, int& x, int& y) const {
  switch (video.Mode()) {
    case VideoMode::Text80x25: x = dx, y = dy * 2; break;
    case VideoMode::Vga320x200: x = dx / 2, y = dy; break;
    default: x = dx * mouse.MickeyRatioX() / 16, y = dy * mouse.MickeyRatioY() / 16; break;
  }
}

}  // namespace zv
