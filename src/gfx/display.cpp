#include "gfx/display.h"

#include <cstring>

#include "pc/pc.h"

namespace zv {

namespace {

constexpr uint32_t kWindow = 0x10000;

uint16_t ReadWord(const std::array<uint8_t, 256>& block, int offset) {
  return static_cast<uint16_t>(block[offset] | block[offset + 1] << 8);
}

// A granularity of 0 is reported by no real mode; it is taken as 1 KB, which is also what the
// bank table's n x 64 for that case means.
uint16_t Granularity(const Display& display) { return display.WinGranularity == 0 ? 1 : display.WinGranularity; }

void SwitchBank(Pc& pc, Display& display, uint16_t bank, bool fromTable) {
  uint16_t position = fromTable && bank < display.BankTable.size()
                          ? display.BankTable[bank]
                          : static_cast<uint16_t>(uint32_t{bank} * 64 / Granularity(display));
  pc.video.VbeSetWindow(0, position);
  display.CurrentBank = bank;
}

// The walk over a rectangle of w x h pixels at (x, y) of the drawing page through window A.
// `run(window + offset, count)` handles `count` consecutive pixels of the current row; rows are
// handed over left to right, top to bottom, so the image side is consumed sequentially.
template <typename Run>
void WalkRectangle(Pc& pc, Display& display, int16_t x, int16_t y, uint16_t w, uint16_t h, Run run) {
  if (w == 0 || h == 0) return;
  uint32_t linear = static_cast<uint32_t>((int32_t{y} + display.DrawPage) * int32_t{display.BytesPerScanLine} + x);
  uint16_t bank = static_cast<uint16_t>(linear >> 16);
  uint32_t off = linear & 0xFFFF;
  if (bank != display.CurrentBank) SwitchBank(pc, display, bank, true);
  uint8_t* window = pc.video.SegmentA000();
  const uint16_t skip = static_cast<uint16_t>(display.BytesPerScanLine - w);
  for (uint16_t row = 0; row < h; ++row) {
    if (off + w < kWindow) {
      run(window + off, w);
      off += w;
    } else {
      // Quirk: a row ending exactly at the window's end still switches, to an empty rest.
      uint32_t first = kWindow - off;
      run(window + off, first);
      SwitchBank(pc, display, static_cast<uint16_t>(display.CurrentBank + 1), false);
      window = pc.video.SegmentA000();
      run(window, w - first);
      off = w - first;
    }
    off += skip;
    if (off >= kWindow) {
      off &= 0xFFFF;
      SwitchBank(pc, display, static_cast<uint16_t>(display.CurrentBank + 1), false);
      window = pc.video.SegmentA000();
    }
  }
}

}  // namespace

uint16_t VesaSetMode(Pc& pc, Display& display, uint16_t mode, bool clearScreen) {
  std::array<uint8_t, 256> info{};
  uint8_t block[256] = {};
  uint16_t ax = pc.video.VbeControllerInfo(block);
  if (ax != vbe::kOk) return ax;
  std::memcpy(info.data(), block, info.size());
  uint16_t ve = ReadWord(info, 0), sa = ReadWord(info, 2);
  // A differing word of 0 would read as success: report it as a failure all the same.
  if (ve != ('V' | 'E' << 8)) return ve != 0 ? ve : 0xFFFF;
  if (sa != ('S' | 'A' << 8)) return sa != 0 ? sa : 0xFFFF;
  std::array<uint8_t, 256> modeInfo{};
  ax = pc.video.VbeModeInfo(mode, block);
  if (ax != vbe::kOk) return ax;
  std::memcpy(modeInfo.data(), block, modeInfo.size());
  ax = pc.video.VbeSetMode(static_cast<uint16_t>(clearScreen ? mode : mode | vbe::kKeepMemory));
  if (ax != vbe::kOk) return ax;

  display.VbeInfoBlock = info;
  display.ModeInfoBlock = modeInfo;
  display.WinGranularity = ReadWord(modeInfo, 4);
  display.BytesPerScanLine = ReadWord(modeInfo, 16);
  for (uint32_t n = 0; n < display.BankTable.size(); ++n)
    display.BankTable[n] =
        static_cast<uint16_t>(display.WinGranularity == 0 ? n * 64 : n * 64 / display.WinGranularity);
  display.CurrentBank = 0;
  display.DrawPage = 0;
  pc.video.VbeSetWindow(0, 0);
  return 0;
}

void SetDisplayStart(Pc& pc, Display&, uint16_t x, uint16_t y) { pc.video.VbeSetDisplayStart(x, y); }

void WaitRetrace(Pc& pc, Display&) {
  while (pc.In(port::kInputStatus1) & 8) {
  }
  while (!(pc.In(port::kInputStatus1) & 8)) {
  }
}

void LeaveGraphics(Pc& pc, Display&) { pc.video.BiosSetMode(0x03); }

void PutImage(Pc& pc, Display& display, int16_t x, int16_t y, const uint8_t* image) {
  const uint8_t* src = image + kImageHeaderBytes;
  WalkRectangle(pc, display, x, y, ImageWidth(image), ImageHeight(image), [&](uint8_t* dst, uint32_t n) {
    std::memcpy(dst, src, n);
    src += n;
  });
}

void PutImageMasked(Pc& pc, Display& display, int16_t x, int16_t y, const uint8_t* image) {
  const uint8_t* src = image + kImageHeaderBytes;
  WalkRectangle(pc, display, x, y, ImageWidth(image), ImageHeight(image), [&](uint8_t* dst, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i)
      if (src[i] != 0) dst[i] = src[i];
    src += n;
  });
}

void GetImage(Pc& pc, Display& display, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* buffer) {
  if (x2 < x1 || y2 < y1) return;
  uint16_t w = static_cast<uint16_t>(x2 - x1 + 1), h = static_cast<uint16_t>(y2 - y1 + 1);
  SetImageSize(buffer, w, h);
  uint8_t* dst = buffer + kImageHeaderBytes;
  WalkRectangle(pc, display, x1, y1, w, h, [&](uint8_t* src, uint32_t n) {
    std::memcpy(dst, src, n);
    dst += n;
  });
}

void FillBox(Pc& pc, Display& display, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
  if (x2 < x1 || y2 < y1) return;
  WalkRectangle(pc, display, x1, y1, static_cast<uint16_t>(x2 - x1 + 1), static_cast<uint16_t>(y2 - y1 + 1),
                [&](uint8_t* dst, uint32_t n) { std::memset(dst, colour, n); });
}

uint16_t ImageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  return static_cast<uint16_t>((x2 - x1 + 1) * (y2 - y1 + 1) + kImageHeaderBytes);
}

}  // namespace zv
