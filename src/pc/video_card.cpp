/*
 * Keeps the state of a VGA card with VBE modes and answers the BIOS, VBE and port calls made on
 * it, so a host can read back what the screen shows. Mode calls set mode_ first and then load the
 * default palette, which depends on it. Drawing goes through raw pointers into memory that the
 * card cannot watch, so handing one out counts as a change. Such changes raise generation_, which
 * also tells the blink scan when its cached answer is stale. Time comes from the clock passed in,
 * which a status port read may idle.
 */
#include "pc/video_card.h"

#include <algorithm>
#include <cstring>

#include "pc/rom_font.h"

namespace zv {
namespace {

void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// The EGA colour of palette register value v (bits: 0 blue, 1 green, 2 red at 2/3; 3-5 the same at 1/3).
void EgaColour(int v, uint8_t* rgb) {
  // Each gun adds 42 and 21, so it reaches at most 63, the DAC's 6-bit maximum. Value 20 (bits 2
  // and 4) gives red 42, green 21, blue 0: the brown that text colour 6 uses.
  rgb[0] = static_cast<uint8_t>(((v >> 2) & 1) * 42 + ((v >> 5) & 1) * 21);
  rgb[1] = static_cast<uint8_t>(((v >> 1) & 1) * 42 + ((v >> 4) & 1) * 21);
  rgb[2] = static_cast<uint8_t>((v & 1) * 42 + ((v >> 3) & 1) * 21);
}

}  // namespace

// The attribute controller's palette registers in mode 03h: text colour -> DAC entry.
constexpr uint8_t kTextPaletteRegisters[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

VideoCard::VideoCard(Clock& pcClock, bool vesa, uint16_t granularityKb, bool monoAdapter)
    : clock_(pcClock),
      vesa_(vesa),
      granularityKb_(granularityKb),
      mono_(monoAdapter),
      vram_(kVramBytes),
      openBus_(kWindowBytes) {
  // Runs last because it fills the memory and loads the font and palette that the members above
  // must already hold.
  BiosSetMode(3);
}

void VideoCard::LoadDefaultDac() {
  dac_.fill(0);
  if (mode_ == VideoMode::Text80x25) {
    // All 64 EGA colours are loaded, and kTextPaletteRegisters then picks the 16 that text uses.
    for (int i = 0; i < 64; ++i) EgaColour(i, &dac_[i * 3]);
    return;
  }
  // Mode 13h's default: the 16 CGA colours, 16 greys, then a hue wheel in three intensities.
  for (int i = 0; i < 16; ++i) EgaColour(kTextPaletteRegisters[i], &dac_[i * 3]);
  static constexpr uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) std::fill_n(&dac_[(16 + i) * 3], 3, kGreys[i]);
  // 216 entries: three intensity levels of 72, each made of three runs of 24 hues. Entries 248 to
  // 255 stay black from the fill above.
  for (int i = 32; i < 248; ++i) {
    int k = (i - 32) % 72, level = (i - 32) / 72;
    int hue = k % 24, hi = 63 - level * 20, lo = (63 - level * 20) / 4 * (level == 0 ? 0 : 1);
    // Each sixth of the wheel moves one gun in four steps between lo and hi. Entry 34 has level 0
    // and hue 2, so rise is 0 + 63 * 2 / 4 = 31 and the colour is (63, 31, 0).
    int rise = lo + (hi - lo) * (hue % 4) / 4, fall = hi - (hi - lo) * (hue % 4) / 4;
    int r, g, b;
    switch (hue / 4) {
      case 0: r = hi, g = rise, b = lo; break;
      case 1: r = fall, g = hi, b = lo; break;
      case 2: r = lo, g = hi, b = rise; break;
      case 3: r = lo, g = fall, b = hi; break;
      case 4: r = rise, g = lo, b = hi; break;
      default: r = hi, g = lo, b = fall; break;
    }
    // The second run is mixed halfway towards hi, which makes it paler. The third run gets this
    // mix too and is then halved: entry 80 goes from (63, 0, 0) to (63, 31, 31) to (31, 15, 15).
    if (k >= 24) r = (r + hi) / 2, g = (g + hi) / 2, b = (b + hi) / 2;
    if (k >= 48) r /= 2, g /= 2, b /= 2;
    dac_[i * 3] = static_cast<uint8_t>(r), dac_[i * 3 + 1] = static_cast<uint8_t>(g),
             dac_[i * 3 + 2] = static_cast<uint8_t>(b);
  }
}

void VideoCard::LoadRomFont() {
  charGen_.fill(0);
  // Glyphs sit 32 bytes apart whatever their height, so the 16 rows below each ROM glyph stay
  // zero.
  for (int c = 0; c < 256; ++c) std::memcpy(&charGen_[c * 32], &kRomFont8x16[c * 16], 16);
  fontHeight_ = 16;
}

void VideoCard::BiosSetMode(uint8_t mode) {
  bool keep = mode & 0x80;
  mode &= 0x7F;
  ++generation_;
  if (mode == 0x13) {
    mode_ = VideoMode::Vga320x200;
    biosMode_ = 0x13;
    // Only the 64 KB this mode can address is cleared; the rest of video memory keeps its
    // contents.
    if (!keep) std::fill_n(vram_.begin(), 65536, 0);
  } else {
    // Every text mode is mode 03h here: 80x25, 16 colours, 8x16 cells.
    mode_ = VideoMode::Text80x25;
    biosMode_ = 3;
    if (!keep) {
      for (size_t i = 0; i < text_.size(); i += 2) text_[i] = ' ', text_[i + 1] = 7;
    }
    // A user font does not survive a text mode call, even one that keeps memory.
    LoadRomFont();
    cursorStart_ = 6, cursorEnd_ = 7;
  }
  cursorRow_ = cursorColumn_ = 0;
  displayStart_ = 0;
  windowPosition_ = 0;
  LoadDefaultDac();
}

void VideoCard::BiosSetDisplayPage(uint8_t) { ++generation_; }

void VideoCard::BiosSetCursorShape(uint8_t start, uint8_t end) {
  cursorStart_ = start, cursorEnd_ = end;
  ++generation_;
}

void VideoCard::BiosGetCursor(uint8_t& start, uint8_t& end, uint8_t& row, uint8_t& column) const {
  start = cursorStart_, end = cursorEnd_, row = cursorRow_, column = cursorColumn_;
}

void VideoCard::BiosSetCursorPos(uint8_t row, uint8_t column) {
  // Positions off the screen are pulled to its edge: row 25 is stored as 24.
  cursorRow_ = std::min<uint8_t>(row, 24), cursorColumn_ = std::min<uint8_t>(column, 79);
  ++generation_;
}

void VideoCard::BiosLoadUserFont(const uint8_t* glyphs, uint8_t height, uint16_t count, uint16_t first) {
  // A glyph slot has 32 rows, so other heights are ignored and the current font stays. Glyphs that
  // would land past character 255 are dropped.
  if (height == 0 || height > 32) return;
  for (uint32_t i = 0; i < count && first + i < 256; ++i)
    std::memcpy(&charGen_[(first + i) * 32], glyphs + i * height, height);
  fontHeight_ = height;
  ++generation_;
}

uint16_t VideoCard::VbeControllerInfo(uint8_t (&block)[256]) const {
  if (!vesa_) return 0x4F00;  // no VBE: the BIOS leaves AX as it was
  std::memset(block, 0, sizeof block);
  std::memcpy(block, "VESA", 4);
  Put16(block + 4, 0x0102);
  // Memory is reported in 64 KB blocks: 1 MB gives 16.
  Put16(block + 18, static_cast<uint16_t>(kVramBytes / 65536));
  return vbe::kOk;
}

uint16_t VideoCard::VbeModeInfo(uint16_t mode, uint8_t (&block)[256]) const {
  if (!vesa_) return 0x4F01;
  mode &= 0x1FF;
  if (!SupportedVbeMode(mode)) return vbe::kFailed;
  std::memset(block, 0, sizeof block);
  Put16(block + 0, 0x009B);  // supported, colour, graphics, BIOS output
  block[2] = 0x07;           // window A: relocatable, readable, writeable
  Put16(block + 4, granularityKb_);
  Put16(block + 6, 64);
  Put16(block + 8, 0xA000);
  Put16(block + 16, 640);
  Put16(block + 18, 640);
  Put16(block + 20, mode == vbe::kMode640x400 ? 400 : 480);
  block[22] = 8, block[23] = 16, block[24] = 1, block[25] = 8, block[26] = 1, block[27] = 4;
  // The count of whole screens that fit in memory, less one: 1,048,576 / 256,000 gives 4, stored
  // as 3, and 1,048,576 / 307,200 gives 3, stored as 2.
  block[29] = mode == vbe::kMode640x400 ? 3 : 2;
  block[30] = 1;
  return vbe::kOk;
}

uint16_t VideoCard::VbeSetMode(uint16_t bx) {
  if (!vesa_) return 0x4F02;
  uint16_t mode = bx & 0x1FF;
  if (!SupportedVbeMode(mode)) return vbe::kFailed;
  mode_ = mode == vbe::kMode640x400 ? VideoMode::Vbe640x400 : VideoMode::Vbe640x480;
  biosMode_ = 0xFF;
  if (!(bx & vbe::kKeepMemory)) std::fill(vram_.begin(), vram_.end(), 0);
  displayStart_ = 0;
  windowPosition_ = 0;
  LoadDefaultDac();
  ++generation_;
  return vbe::kOk;
}

uint16_t VideoCard::VbeSetWindow(uint8_t window, uint16_t position) {
  if (!vesa_) return 0x4F05;
  if (window != 0) return vbe::kFailed;  // only window A is there
  // Stored unchecked, in units of the granularity; SegmentA000 does the range check when it turns
  // it into an address.
  windowPosition_ = position;
  return vbe::kOk;
}

uint16_t VideoCard::VbeSetDisplayStart(uint16_t x, uint16_t y) {
  if (!vesa_) return 0x4F07;
  // One byte is one pixel, so x adds directly: x 0, y 400 in a 640-wide mode gives 256,000.
  displayStart_ = static_cast<uint32_t>(y) * BytesPerScanLine() + x;
  ++generation_;
  return vbe::kOk;
}

void VideoCard::Out(uint16_t p, uint8_t value) {
  switch (p) {
    // Choosing an index also restarts at red, dropping any half-finished triple. Reading and
    // writing keep separate positions.
    case port::kDacWriteIndex: dacWriteIndex_ = value, dacComponent_ = 0; break;
    case port::kDacReadIndex: dacReadIndex_ = value, dacReadComponent_ = 0; break;
    case port::kDacData:
      dac_[dacWriteIndex_ * 3 + dacComponent_] = value & 0x3F;
      // The index is 8 bits wide, so after entry 255 it wraps to 0 and stays inside the 768 bytes.
      if (++dacComponent_ == 3) dacComponent_ = 0, ++dacWriteIndex_;
      ++generation_;
      break;
    default: break;
  }
}

uint8_t VideoCard::In(uint16_t p) {
  if (p == port::kDacData) {
    uint8_t v = dac_[dacReadIndex_ * 3 + dacReadComponent_];
    if (++dacReadComponent_ == 3) dacReadComponent_ = 0, ++dacReadIndex_;
    return v;
  }
  if (p != port::kInputStatus1) return 0xFF;
  // A wait loop on this bit lets time pass until it changes, so waiting costs no CPU.
  bool retrace = InRetrace(clock_.Now());
  // Seeing the same state twice is taken as a wait loop; a changed state returns at once.
  if (retrace == lastRetrace_) {
    int64_t now = clock_.Now(), phase = now % kFrameNs;
    // Inside the retrace the edge is its end, otherwise the next frame's start. At 20,000,000 ns
    // the phase is 5,714,286, so the edge is 28,571,428, two whole frames.
    int64_t edge = retrace ? now - phase + kRetraceNs : now - phase + (phase < kRetraceNs ? 0 : kFrameNs);
    clock_.Idle(edge);
    retrace = InRetrace(clock_.Now());
  }
  lastRetrace_ = retrace;
  return static_cast<uint8_t>((retrace ? 0x08 : 0) | (retrace ? 0x01 : 0));
}

bool VideoCard::CursorLines(int& top, int& bottom) const {
  if (cursorStart_ & 0x20) return false;  // the BIOS's way to hide it
  top = cursorStart_ & 0x1F, bottom = cursorEnd_ & 0x1F;
  if (bottom < 8) top = top * 2, bottom = bottom * 2 + 1;  // CGA-style shape, scaled to 16 lines
  return top <= bottom && top < 16;
}

bool VideoCard::CursorShows() const {
  int top, bottom;
  return mode_ == VideoMode::Text80x25 && CursorLines(top, bottom);
}

bool VideoCard::BlinkingCells() const {
  if (mode_ != VideoMode::Text80x25) return false;
  // Scans only after a change, since hosts may ask often. Code that alters text, font or palette
  // must raise generation_, or this answer goes stale.
  if (blinkScanGeneration_ != generation_) {
    blinkScanGeneration_ = generation_;
    blinkingCells_ = false;
    const int height = fontHeight_ == 0 ? 16 : fontHeight_;
    for (int cell = 0; cell < 80 * 25 && !blinkingCells_; ++cell) {
      uint8_t ch = text_[cell * 2], attr = text_[cell * 2 + 1];
      if (!(attr & 0x80)) continue;
      // Blinking turns the foreground into the background: seen only where the glyph has ink,
      // or a monochrome underline, and the two colours differ.
      bool ink = mono_ && (attr & 7) == 1;
      for (int r = 0; r < height && r < 32 && !ink; ++r) ink = charGen_[ch * 32 + r] != 0;
      if (!ink) continue;
      if (!mono_) {
        const uint8_t* fg = &dac_[kTextPaletteRegisters[attr & 15] * 3];
        const uint8_t* bg = &dac_[kTextPaletteRegisters[(attr >> 4) & 7] * 3];
        if (fg[0] == bg[0] && fg[1] == bg[1] && fg[2] == bg[2]) continue;
      }
      blinkingCells_ = true;
    }
  }
  return blinkingCells_;
}

int64_t VideoCard::NextBlinkChange(int64_t ns) const {
  if (mode_ != VideoMode::Text80x25) return kNoDeadline;
  // The cursor is asked first because its 8-frame step also lands on every 16-frame change of the
  // cells, and this spares the scan.
  int64_t frames = CursorShows() ? kCursorBlinkFrames : BlinkingCells() ? kBlinkFrames : 0;
  if (frames == 0) return kNoDeadline;
  int64_t step = frames * kFrameNs;
  // The result is strictly later than ns, even when ns is itself a blink boundary, so a wait until
  // it cannot be empty.
  return (ns / step + 1) * step;
}

// The pointer reflects the mode and window at the time of the call, so fetch it again after either
// changes.
uint8_t* VideoCard::SegmentA000() {
  ++generation_;
  if (mode_ == VideoMode::Vga320x200) return vram_.data();
  if (mode_ == VideoMode::Text80x25) return openBus_.data();
  // Widened to 64 bits because a large position times the granularity would overflow 32. With 64
  // KB granularity, position 15 is the last that fits in 1 MB; 16 gets the open bus.
  uint64_t base = static_cast<uint64_t>(windowPosition_) * granularityKb_ * 1024;
  if (base + kWindowBytes > vram_.size()) return openBus_.data();  // beyond the card's memory
  return vram_.data() + base;
}

uint8_t* VideoCard::TextSegment(uint16_t segment) {
  ++generation_;
  uint16_t own = mono_ ? 0xB000 : 0xB800;
  if (segment == own) return text_.data();
  // Writes to a segment this adapter lacks land in a scratch buffer that is never shown.
  return openBus_.data();
}

int VideoCard::Width() const {
  switch (mode_) {
    case VideoMode::Vga320x200: return 320;
    default: return 640;
  }
}

int VideoCard::Height() const {
  switch (mode_) {
    case VideoMode::Vga320x200: return 200;
    case VideoMode::Vbe640x480: return 480;
    // Text falls here as well: 25 rows of 16 lines make 400.
    default: return 400;
  }
}

}  // namespace zv
