// The 8253 timer's channel 0 (ports 40h/43h) with the rate of IRQ 0, the interrupt controller's
// port 20h, and the interrupt vector table entries the programs hook (INT 21h 35h/25h).
#pragma once
#include <array>
#include <cstdint>
#include <functional>

namespace zv {

namespace port {
inline constexpr uint16_t kPicCommand = 0x20;
inline constexpr uint16_t kPitChannel0 = 0x40;
inline constexpr uint16_t kPitMode = 0x43;
}  // namespace port

using InterruptHandler = std::function<void()>;

class Timer {
 public:
  static constexpr int64_t kPitHz = 1'193'182;

  Timer();

  void Out(uint16_t port, uint8_t value);

  // The reload value; 0 stands for 65,536 as on the chip.
  uint32_t Reload() const { return reload_ == 0 ? 65536 : reload_; }
  int64_t PeriodNs() const { return Reload() * 1'000'000'000LL / kPitHz; }

  InterruptHandler GetVector(uint8_t n) const { return vectors_[n]; }
  void SetVector(uint8_t n, InterruptHandler handler) {
    vectors_[n] = std::move(handler);
    if (n == 8 && onTickVector_) onTickVector_();
  }
  // Told when vector 08h changes (a player hooks or unhooks the tick): the host's sound output
  // uses it to fade between the sound before and after, so a song never starts or stops on a click.
  void SetTickVectorObserver(std::function<void()> observer) { onTickVector_ = std::move(observer); }

  // Changes every time the reload value is written, so the tick source can restart its count.
  uint64_t ReloadGeneration() const { return reloadGeneration_; }

 private:
  uint16_t reload_ = 0;
  uint16_t latch_ = 0;
  bool lowByteNext_ = true;
  uint64_t reloadGeneration_ = 0;
  uint32_t biosTicks_ = 0;
  std::array<InterruptHandler, 256> vectors_{};
  std::function<void()> onTickVector_;
};

}  // namespace zv
