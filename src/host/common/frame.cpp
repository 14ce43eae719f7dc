/*
 * Turns the video card's memory, font and DAC into RGB pixels, and offers the same screen as text.
 * RenderFrame sizes the buffer and then hands over to the graphics or the text renderer, which
 * write into it without resizing. The text path goes cell by cell through CellColours, with the
 * mouse pointer applied to the attribute beforehand and the cursor painted over the finished
 * cells. ShownStateOf condenses what can alter the picture into a value that hosts compare.
 */
#include "host/common/frame.h"

#include <algorithm>
#include <cstdio>

#include "pc/pc.h"
#include "pc/zoz2.h"

namespace zv {
namespace {

// DAC index for each of the 16 text colours. The numbering is not continuous: colour 6 sits at 20
// and colours 8-15 at 56-63.
constexpr uint8_t kTextPalette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The DAC holds 6-bit components. Copying the top two bits into the low end stretches them over
// the full 8-bit range: 63 becomes 252 | 3 = 255, where a plain shift would stop at 252.
uint32_t DacColour(const uint8_t* dac, int index) {
  auto up = [](uint8_t v) { return static_cast<uint32_t>((v << 2) | (v >> 4)); };
  const uint8_t* c = dac + index * 3;
  return up(c[0]) << 16 | up(c[1]) << 8 | up(c[2]);
}

void RenderGraphics(const VideoCard& v, Frame& f) {
  const uint8_t* vram = v.Vram();
  const uint8_t* dac = v.Dac();
  uint32_t lut[256];
  for (int i = 0; i < 256; ++i) lut[i] = DacColour(dac, i);
  const uint32_t stride = v.BytesPerScanLine();
  const uint32_t start = v.Mode() == VideoMode::Vga320x200 ? 0 : v.DisplayStart();
  for (int y = 0; y < f.height; ++y) {
    uint32_t row = start + static_cast<uint32_t>(y) * stride;
    uint32_t* out = &f.pixels[static_cast<size_t>(y) * f.width];
    // A row that would cross the end of video memory is blacked out whole, even if its first
    // pixels still lie inside, so the read below stays within the buffer.
    if (row + f.width > VideoCard::kVramBytes) {
      for (int x = 0; x < f.width; ++x) out[x] = 0;  // past the end of video memory
      continue;
    }
    const uint8_t* in = vram + row;
    for (int x = 0; x < f.width; ++x) out[x] = lut[in[x]];
  }
}

// Monochrome monitor: the MDA's attribute rules in shades of white.
void MonoColours(uint8_t attr, bool blinkOff, uint32_t& fg, uint32_t& bg, bool& underline) {
  constexpr uint32_t kBlack = 0x000000, kNormal = 0xAAAAAA, kBright = 0xFFFFFF;
  underline = (attr & 0x07) == 0x01;
  // Masking with 77h ignores the intensity and blink bits, so 70h, 78h, F0h and F8h all count as
  // reverse. Reverse needs the low three bits clear, so it never coincides with underline.
  bool reverse = (attr & 0x77) == 0x70;
  bool none = (attr & 0x77) == 0x00;  // 00h, 08h, 80h and 88h: nothing shows
  if (reverse) {
    fg = kBlack, bg = kNormal;
  } else if (none) {
    fg = bg = kBlack;
  } else {
    fg = (attr & 0x08) ? kBright : kNormal, bg = kBlack;
  }
  // Blinking text is hidden by drawing it in the background colour, which hides its underline too.
  if (blinkOff && (attr & 0x80)) fg = bg;
}

void RenderText(const Pc& pc, int64_t ns, Frame& f, int cellW) {
  const VideoCard& v = pc.video;
  const uint8_t* mem = v.TextMemory();
  const uint8_t* font = v.CharacterGenerator();
  const uint8_t* dac = v.Dac();
  bool blinkOff = BlinkOff(ns);
  bool cursorOn = VideoCard::CursorBlinkOn(ns);
  int pointerCell = PointerCell(pc);
  // A font height of 0 is taken as 16. Cells are 16 lines tall on the screen either way, and lines
  // below a shorter font stay blank.
  const int height = v.FontHeight() == 0 ? 16 : v.FontHeight();
  for (int cell = 0; cell < 80 * 25; ++cell) {
    uint8_t ch = mem[cell * 2], attr = mem[cell * 2 + 1];
    // Flips foreground and background colour bits but keeps intensity and blink: 07h becomes 70h.
    if (cell == pointerCell) attr ^= 0x77;  // the driver's software text pointer
    uint32_t fg, bg;
    bool underline = false;
    CellColours(pc, attr, blinkOff, fg, bg, underline);
    int cx = (cell % 80) * cellW, cy = (cell / 80) * 16;
    const bool lineDrawing = ch >= 0xC0 && ch <= 0xDF;
    for (int r = 0; r < 16; ++r) {
      // Glyphs lie 32 bytes apart whatever the font height, so character 41h starts at byte 2080.
      uint8_t bits = r < height ? font[ch * 32 + r] : 0;
      if (underline && r == 14) bits = 0xFF;
      uint32_t* out = &f.pixels[static_cast<size_t>(cy + r) * f.width + cx];
      for (int k = 0; k < 8; ++k) out[k] = (bits & (0x80 >> k)) ? fg : bg;
      // On the underline row bits is FFh, so the ninth dot is set too and the line runs unbroken
      // from cell to cell.
      if (cellW == 9) out[8] = ((lineDrawing || (underline && r == 14)) && (bits & 1)) ? fg : bg;
    }
  }
  int top, bottom;
  if (cursorOn && CursorLines(v, top, bottom)) {
    int cx = v.CursorColumn() * cellW, cy = v.CursorRow() * 16;
    // Read from text memory, not from the loop's changed copy, so the pointer standing on this
    // cell does not alter the cursor's colour.
    uint8_t attr = mem[(v.CursorRow() * 80 + v.CursorColumn()) * 2 + 1];
    uint32_t colour = v.MonoAdapter() ? 0xAAAAAA : DacColour(dac, kTextPalette[attr & 15]);
    for (int r = top; r <= bottom && r < 16; ++r)
      for (int k = 0; k < cellW; ++k) f.pixels[static_cast<size_t>(cy + r) * f.width + cx + k] = colour;
  }
}

}  // namespace

bool BlinkOff(int64_t ns) { return VideoCard::BlinkOff(ns); }

// Works in 640x400 screen pixels with 8x16 cells, also when the frame is drawn nine dots wide.
// Pixel (100, 50) is in row 3, column 12, so cell 252.
int PointerCell(const Pc& pc) {
  if (!pc.mouse.PointerVisible()) return -1;
  int px, py;
  pc.DriverToScreen(pc.mouse.X(), pc.mouse.Y(), px, py);
  if (px < 0 || px >= 640 || py < 0 || py >= 400) return -1;
  return (py / 16) * 80 + px / 8;
}

bool CursorLines(const VideoCard& v, int& top, int& bottom) { return v.CursorLines(top, bottom); }

void CellColours(const Pc& pc, uint8_t attr, bool blinkOff, uint32_t& fg, uint32_t& bg, bool& underline) {
  underline = false;
  if (pc.video.MonoAdapter()) {
    MonoColours(attr, blinkOff, fg, bg, underline);
    return;
  }
  fg = DacColour(pc.video.Dac(), kTextPalette[attr & 15]);
  // Bit 7 means blink, which leaves three bits, and so only the first eight colours, for the
  // background.
  bg = DacColour(pc.video.Dac(), kTextPalette[(attr >> 4) & 7]);
  if (blinkOff && (attr & 0x80)) fg = bg;
}

void RenderFrame(const Pc& pc, int64_t ns, Frame& f, TextCells cells) {
  const VideoCard& v = pc.video;
  const bool text = v.Mode() == VideoMode::Text80x25;
  const bool nineDot = text && cells == TextCells::NineDot;
  f.width = nineDot ? 720 : v.Width();
  f.height = v.Height();
  f.pixels.resize(static_cast<size_t>(f.width) * f.height);
  // 640x400 at 5:6 gives 3200:2400, which is 4:3. Other heights get square pixels.
  bool tall = f.height == 400 || f.height == 200;
  f.aspectX = nineDot ? 20 : tall ? 5 : 1;  // 720x400 on a 4:3 monitor: 20:27
  f.aspectY = nineDot ? 27 : tall ? 6 : 1;
  if (text) {
    RenderText(pc, ns, f, nineDot ? 9 : 8);
  } else {
    RenderGraphics(v, f);
  }
}

std::string PromptAtCursor(const Pc& pc) {
  const VideoCard& v = pc.video;
  int top, bottom;
  if (v.Mode() != VideoMode::Text80x25 || !CursorLines(v, top, bottom) || v.CursorRow() >= 25) return {};
  const uint8_t* row = v.TextMemory() + v.CursorRow() * 160;
  std::string text;
  for (int col = 0; col < std::min<int>(v.CursorColumn(), 80); ++col) text += static_cast<char>(row[col * 2]);
  // The explicit length 2 keeps the NUL in the set; as a plain C string it would end after the
  // space. Cells holding 0 look blank and are trimmed like spaces.
  size_t first = text.find_first_not_of(std::string(" \0", 2)), last = text.find_last_not_of(std::string(" \0", 2));
  if (first == std::string::npos) return {};
  return Zoz2ToUtf8(text.substr(first, last - first + 1));
}

// Yields 50 lines: 25 of characters, then 25 of 160 hex digits, two for each cell's attribute.
std::string TextDump(const Pc& pc) {
  const uint8_t* mem = pc.video.TextMemory();
  std::string out;
  for (int row = 0; row < 25; ++row) {
    std::string line;
    for (int col = 0; col < 80; ++col) line += static_cast<char>(mem[(row * 80 + col) * 2]);
    out += GlyphsToUtf8(line);
    out += '\n';
  }
  char hex[3];
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      std::snprintf(hex, sizeof hex, "%02X", mem[(row * 80 + col) * 2 + 1]);
      out += hex;
    }
    out += '\n';
  }
  return out;
}

ShownState ShownStateOf(const Pc& pc) {
  ShownState s;
  s.generation = pc.video.Generation();
  if (pc.video.Mode() == VideoMode::Text80x25) {
    const VideoCard& v = pc.video;
    // Bit 0 is the cells' off phase and bit 1 the cursor's on phase. Each counts only while
    // something of its kind is showing, so a still screen keeps the same value and causes no
    // redraw.
    s.blinkPhase = (v.BlinkingCells() && VideoCard::BlinkOff(pc.Now()) ? 1 : 0) |
                   (v.CursorShows() && VideoCard::CursorBlinkOn(pc.Now()) ? 2 : 0);
    s.pointerVisible = pc.mouse.PointerVisible();
    // A hidden pointer leaves the coordinates at -1, so moving it does not make the state differ.
    if (s.pointerVisible) s.pointerX = pc.mouse.X(), s.pointerY = pc.mouse.Y();
  }
  return s;
}

}  // namespace zv
