#include "host/term/term_screen.h"

#include <optional>

#include "host/common/frame.h"
#include "host/term/term_colours.h"
#include "pc/pc.h"
#include "pc/zoz2.h"

namespace zv {
namespace {

// The PC's sixteen text colours as its default palette shows them.
constexpr uint32_t kVgaColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// ANSI numbers its colours red-green-blue where the PC counts blue-green-red.
constexpr int kVgaToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void Append(std::string& out, int n) { out += std::to_string(n); }

void AppendRgb(std::string& out, uint32_t rgb) {
  Append(out, (rgb >> 16) & 255);
  out += ';';
  Append(out, (rgb >> 8) & 255);
  out += ';';
  Append(out, rgb & 255);
}

}  // namespace

int NearestTextColour(uint32_t rgb) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    long d = 0;
    for (int shift : {16, 8, 0}) {
      long a = (rgb >> shift) & 255, b = (kVgaColours[i] >> shift) & 255;
      d += (a - b) * (a - b);
    }
    if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

void TermScreen::Pen(const Cell& c, std::string& out) {
  out += "\x1b[0";
  if (colours_ == TermColours::TrueColour) {
    out += ";38;2;";
    AppendRgb(out, c.fg);
    out += ";48;2;";
    AppendRgb(out, c.bg);
  } else if (colours_ == TermColours::Xterm256) {
    out += ";38;5;";
    Append(out, Xterm256Index(c.fg));
    out += ";48;5;";
    Append(out, Xterm256Index(c.bg));
  } else {
    int fg = NearestTextColour(c.fg), bg = NearestTextColour(c.bg);
    out += ';';
    Append(out, (fg < 8 ? 30 : 90) + kVgaToAnsi[fg & 7]);
    out += ';';
    Append(out, (bg < 8 ? 40 : 100) + kVgaToAnsi[bg & 7]);
  }
  if (c.underline) out += ";4";
  out += 'm';
}

void TermScreen::Draw(const Pc& pc, int64_t ns, int x0, int y0, std::string& out) {
  const uint8_t* mem = pc.video.TextMemory();
  const bool blinkOff = BlinkOff(ns);
  const int pointerCell = PointerCell(pc);
  std::optional<Cell> pen;
  int atCell = -1;     // the cell the terminal's cursor stands on, if known
  out += "\x1b[?25l";  // no cursor flicker across the screen while cells go out
  for (int i = 0; i < 80 * 25; ++i) {
    uint8_t attr = mem[i * 2 + 1];
    if (i == pointerCell) attr ^= 0x77;  // the driver's text pointer, as the monitor shows it
    Cell c;
    c.glyph = kZoz2ToUnicode[mem[i * 2]];
    if (c.glyph == 0) c.glyph = U' ';
    CellColours(pc, attr, blinkOff, c.fg, c.bg, c.underline);
    if (valid_ && shown_[static_cast<size_t>(i)] == c) continue;
    shown_[static_cast<size_t>(i)] = c;
    if (atCell != i) {
      out += "\x1b[";
      Append(out, y0 + i / 80 + 1);
      out += ';';
      Append(out, x0 + i % 80 + 1);
      out += 'H';
    }
    if (!pen || !(pen->fg == c.fg && pen->bg == c.bg && pen->underline == c.underline)) {
      Pen(c, out);
      pen = c;
    }
    AppendUtf8(out, c.glyph);
    // After the last column the terminal holds its cursor there (autowrap is off): move again.
    atCell = i % 80 == 79 ? -1 : i + 1;
  }
  valid_ = true;
  out += "\x1b[0m";
  int top, bottom;
  if (CursorLines(pc.video, top, bottom) && pc.video.CursorRow() < 25 && pc.video.CursorColumn() < 80) {
    out += "\x1b[";
    Append(out, y0 + pc.video.CursorRow() + 1);
    out += ';';
    Append(out, x0 + pc.video.CursorColumn() + 1);
    // A blinking block for a tall cursor, a blinking underline for the usual low one.
    out += bottom - top >= 7 ? "H\x1b[1 q" : "H\x1b[3 q";
    out += "\x1b[?25h";
  }
}

}  // namespace zv
