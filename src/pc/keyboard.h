// The BIOS keyboard: the ring buffer in the BIOS data area with its head and tail words,
// INT 16h, and the CRT unit's KeyPressed/ReadKey on top of it.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <optional>

#include "pc/board.h"

namespace zv {

// BIOS codes (ASCII, scan code) of the keys the programs use.
namespace key {
inline constexpr uint8_t kEnter = 13, kEsc = 27, kSpace = 32, kBackspace = 8, kTab = 9;
inline constexpr uint8_t kScanHome = 71, kScanUp = 72, kScanPgUp = 73, kScanLeft = 75, kScanRight = 77, kScanEnd = 79,
                         kScanDown = 80, kScanPgDn = 81, kScanIns = 82, kScanDel = 83;
inline constexpr uint8_t kScanF1 = 59;       // F1-F10: 59-68
inline constexpr uint8_t kScanCtrlF1 = 94;   // Ctrl-F1..F10: 94-103
inline constexpr uint8_t kScanAltF1 = 104;   // Alt-F1..F10: 104-113
inline constexpr uint8_t kScanShiftF1 = 84;  // Shift-F1..F10: 84-93
}  // namespace key

class Keyboard {
 public:
  // Offsets in segment 0040h: the buffer holds 16 words from 001Eh to 003Dh.
  static constexpr uint16_t kBufferStart = 0x1E;
  static constexpr uint16_t kBufferEnd = 0x3E;

  explicit Keyboard(Clock& pcClock) : clock_(pcClock) {}

  // The words at 0040:001Ah and 0040:001Ch. Equal when the buffer is empty.
  uint16_t Head() const { return head_; }
  uint16_t Tail() const { return tail_; }
  int Waiting() const;

  // The host's side: a key as the BIOS's INT 09h handler stores it. False when the buffer is
  // full (15 keys) and the key is dropped, as the BIOS beeps and drops it.
  bool Push(uint8_t ascii, uint8_t scan);
  // The host's side of a real keyboard and of scripts: a key pressed. Keys reach the buffer one
  // at a time and in order, the next once the program has taken the one before, so a program
  // that polls sees each key however fast they come.
  void HostKey(uint8_t ascii, uint8_t scan);
  // Keys pressed and not yet taken by the program: in the buffer or still to go in.
  int Unread() const { return Waiting() + static_cast<int>(pending_.size()); }

  // INT 16h function 01h: the next key without removing it (polls the host when none).
  std::optional<uint16_t> BiosPeek();
  // INT 16h function 00h: waits for a key and removes it; high byte scan code, low byte ASCII.
  uint16_t BiosRead();

  // The CRT unit: KeyPressed is true when ReadKey would not wait; ReadKey gives an extended key
  // as 0 and then its scan code on the next call.
  bool KeyPressed();
  uint8_t ReadKey();

 private:
  std::optional<uint16_t> Front() const;
  void FeedPending();  // the next HostKey key into an empty buffer
  uint16_t Advance(uint16_t p) const { return p + 2 >= kBufferEnd ? kBufferStart : p + 2; }

  Clock& clock_;
  std::array<uint16_t, 16> buffer_{};
  uint16_t head_ = kBufferStart;
  uint16_t tail_ = kBufferStart;
  std::optional<uint8_t> pendingScan_;
  std::deque<uint16_t> pending_;  // HostKey's keys not yet in the buffer
};

}  // namespace zv
