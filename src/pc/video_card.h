// The video card: VGA with a VBE 1.2 BIOS. Video memory is one linear array; window A is a
// 64 KB view of it at the position last set, exactly as a banked card behaves. Also the DAC,
// the retrace bit, BIOS modes 03h and 13h, text memory, cursor and the character generator.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "pc/board.h"
#include "pc/host_link.h"

namespace zv {

enum class VideoMode : uint8_t { Text80x25, Vga320x200, Vbe640x400, Vbe640x480 };

namespace port {
inline constexpr uint16_t kDacReadIndex = 0x3C7;
inline constexpr uint16_t kDacWriteIndex = 0x3C8;
inline constexpr uint16_t kDacData = 0x3C9;
inline constexpr uint16_t kInputStatus1 = 0x3DA;
}  // namespace port

namespace vbe {
inline constexpr uint16_t kOk = 0x004F;
inline constexpr uint16_t kFailed = 0x014F;
inline constexpr uint16_t kMode640x400 = 0x100;
inline constexpr uint16_t kMode640x480 = 0x101;
inline constexpr uint16_t kKeepMemory = 0x8000;
}  // namespace vbe

class VideoCard {
 public:
  static constexpr uint32_t kVramBytes = 1u << 20;
  static constexpr uint32_t kWindowBytes = 0x10000;
  static constexpr int64_t kFrameNs = 1'000'000'000 / 70;  // the card's 70 Hz refresh
  static constexpr int64_t kRetraceNs = 1'000'000 / 2;     // vertical retrace, 0.5 ms of each frame
  static constexpr uint32_t kTextSegmentBytes = 0x8000;

  VideoCard(Clock& pcClock, bool vesa, uint16_t granularityKb, bool monoAdapter);

  // INT 10h, video BIOS.
  void BiosSetMode(uint8_t mode);                       // 03h text, 13h 320x200; bit 7 keeps memory
  void BiosSetDisplayPage(uint8_t page);                // function 05h; only page 0 exists here
  void BiosSetCursorShape(uint8_t start, uint8_t end);  // function 01h (CH, CL)
  void BiosGetCursor(uint8_t& start, uint8_t& end, uint8_t& row, uint8_t& column) const;  // 03h
  void BiosSetCursorPos(uint8_t row, uint8_t column);                                     // 02h
  // Function 11h/10h: load `count` glyphs of `height` bytes from `first` into the character generator.
  void BiosLoadUserFont(const uint8_t* glyphs, uint8_t height, uint16_t count, uint16_t first);

  // INT 10h AX=4Fxxh. Each returns AX.
  uint16_t VbeControllerInfo(uint8_t (&block)[256]) const;
  uint16_t VbeModeInfo(uint16_t mode, uint8_t (&block)[256]) const;
  uint16_t VbeSetMode(uint16_t bx);
  uint16_t VbeSetWindow(uint8_t window, uint16_t position);
  uint16_t VbeSetDisplayStart(uint16_t x, uint16_t y);

  // I/O ports 3C7h-3C9h (DAC) and 3DAh (input status 1).
  void Out(uint16_t port, uint8_t value);
  uint8_t In(uint16_t port);

  // Segment A000h: the 64 KB of window A (mode 13h: the first 64 KB of video memory).
  uint8_t* SegmentA000();
  // Segment B800h or B000h: text memory where this adapter has it, open bus elsewhere.
  uint8_t* TextSegment(uint16_t segment);

  // For hosts: what the screen shows.
  VideoMode Mode() const { return mode_; }
  int Width() const;
  int Height() const;
  bool MonoAdapter() const { return mono_; }
  uint32_t DisplayStart() const { return displayStart_; }
  uint16_t BytesPerScanLine() const { return mode_ == VideoMode::Vga320x200 ? 320 : 640; }
  const uint8_t* Vram() const { return vram_.data(); }
  uint8_t* VramForTests() { return vram_.data(); }
  const uint8_t* Dac() const { return dac_.data(); }  // 256 x (r, g, b), 6-bit
  const uint8_t* TextMemory() const { return text_.data(); }
  const uint8_t* CharacterGenerator() const { return charGen_.data(); }  // 256 x 32 bytes
  uint8_t FontHeight() const { return fontHeight_; }
  uint8_t CursorRow() const { return cursorRow_; }
  uint8_t CursorColumn() const { return cursorColumn_; }
  uint16_t WindowPosition() const { return windowPosition_; }
  uint16_t Granularity() const { return granularityKb_; }
  // Grows whenever something that may change the picture is handed out or written.
  uint64_t Generation() const { return generation_; }
  bool InRetrace(int64_t ns) const { return ns % kFrameNs < kRetraceNs; }

  // Text mode's blinking: characters with attribute bit 7 change every 16 frames, the cursor
  // every 8.
  static constexpr int64_t kBlinkFrames = 16, kCursorBlinkFrames = 8;
  static bool BlinkOff(int64_t ns) { return (ns / kFrameNs / kBlinkFrames) % 2 == 1; }
  static bool CursorBlinkOn(int64_t ns) { return (ns / kFrameNs / kCursorBlinkFrames) % 2 == 0; }
  // The scan lines of the cell (0-15) the hardware cursor covers; false when it is hidden.
  bool CursorLines(int& top, int& bottom) const;
  bool BlinkingCells() const;
  bool CursorShows() const;
  // When the picture next changes by itself (a blink phase of something that blinks), or
  // kNoDeadline: a screen where nothing blinks never changes on its own.
  int64_t NextBlinkChange(int64_t ns) const;

 private:
  void LoadDefaultDac();
  void LoadRomFont();
  bool SupportedVbeMode(uint16_t mode) const { return mode == vbe::kMode640x400 || mode == vbe::kMode640x480; }

  Clock& clock_;
  bool vesa_;
  uint16_t granularityKb_;
  bool mono_;
  VideoMode mode_ = VideoMode::Text80x25;
  uint8_t biosMode_ = 3;
  std::vector<uint8_t> vram_;
  std::vector<uint8_t> openBus_;
  std::array<uint8_t, kTextSegmentBytes> text_{};
  std::array<uint8_t, 768> dac_{};
  std::array<uint8_t, 256 * 32> charGen_{};
  uint8_t fontHeight_ = 16;
  uint8_t dacWriteIndex_ = 0, dacReadIndex_ = 0, dacComponent_ = 0, dacReadComponent_ = 0;
  uint16_t windowPosition_ = 0;
  uint32_t displayStart_ = 0;
  uint8_t cursorStart_ = 6, cursorEnd_ = 7, cursorRow_ = 0, cursorColumn_ = 0;
  bool lastRetrace_ = false;
  uint64_t generation_ = 0;
  mutable uint64_t blinkScanGeneration_ = ~uint64_t{0};
  mutable bool blinkingCells_ = false;
};

}  // namespace zv
