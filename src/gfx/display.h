// The VBE display layer: mode set, two 640x400 pages in one mode, the bank walk through the
// 64 KB window A, Image records to and from the screen, filled boxes and palette entries.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

namespace zv {

class Pc;

// Runs the program's shutdown sequence (music stopped, cursor handler removed, text mode) and
// returns; the gfx operation that called it then ends the program itself. Empty = nothing to undo.
using ShutdownHook = std::function<void()>;

inline constexpr uint16_t kPageLines = 400;  // second page starts at scan line 400
inline constexpr int kImageHeaderBytes = 4;

// Display state, one per running program.
struct Display {
  std::array<uint8_t, 256> VbeInfoBlock{};
  std::array<uint8_t, 256> ModeInfoBlock{};
  std::array<uint16_t, 256> BankTable{};
  uint16_t CurrentBank = 0;
  uint16_t DrawPage = 0;         // scan-line offset of the page drawn on: 0 or 400
  uint16_t WinGranularity = 64;  // KB, from ModeInfoBlock
  uint16_t BytesPerScanLine = 640;
};

// An Image is a byte buffer: 16-bit width, 16-bit height (little-endian), then the pixels row
// by row without padding.
inline uint16_t ImageWidth(const uint8_t* image) { return static_cast<uint16_t>(image[0] | image[1] << 8); }
inline uint16_t ImageHeight(const uint8_t* image) { return static_cast<uint16_t>(image[2] | image[3] << 8); }
inline void SetImageSize(uint8_t* image, uint16_t width, uint16_t height) {
  image[0] = static_cast<uint8_t>(width);
  image[1] = static_cast<uint8_t>(width >> 8);
  image[2] = static_cast<uint8_t>(height);
  image[3] = static_cast<uint8_t>(height >> 8);
}

// Sets VBE mode 100h or 101h; 0 on success, otherwise the failing call's status, and then the
// display state is left untouched. clearScreen false keeps video memory.
uint16_t VesaSetMode(Pc& pc, Display& display, uint16_t mode, bool clearScreen);
void SetDisplayStart(Pc& pc, Display& display, uint16_t x, uint16_t y);
// Returns at the start of the next vertical retrace.
void WaitRetrace(Pc& pc, Display& display);
// BIOS text mode 3.
void LeaveGraphics(Pc& pc, Display& display);

// Rectangle operations on the page DrawPage selects. They do not clip: callers keep rectangles
// on the page. Video memory itself is never left: every access goes through window A.
void PutImage(Pc& pc, Display& display, int16_t x, int16_t y, const uint8_t* image);
void PutImageMasked(Pc& pc, Display& display, int16_t x, int16_t y, const uint8_t* image);  // 0 is transparent
// `buffer` holds ImageSize(x1, y1, x2, y2) bytes.
void GetImage(Pc& pc, Display& display, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* buffer);
void FillBox(Pc& pc, Display& display, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);
// (x2 - x1 + 1) * (y2 - y1 + 1) + 4, modulo 65,536.
uint16_t ImageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

}  // namespace zv
