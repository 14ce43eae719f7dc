#include "logo.h"

#include <cmath>

namespace pictures {
namespace {

Rgb Fill(LogoStyle style, float t) {  // t: 0 at the letters' top, 1 at their foot
  switch (style) {
    case LogoStyle::kChrome:
      if (t < 0.52f) return Ramp({Hex(0x2050c0), Hex(0x80c0ff), Hex(0xf8fcff)}, t / 0.52f);
      return Ramp({Hex(0x402010), Hex(0xc07020), Hex(0xffe0a0), Hex(0xfff8e8)}, (t - 0.52f) / 0.48f);
    case LogoStyle::kFire: return Ramp({Hex(0xfffff0), Hex(0xffe060), Hex(0xff8010), Hex(0xc01808), Hex(0x600404)}, t);
    case LogoStyle::kIce: return Ramp({Hex(0xffffff), Hex(0xb0e8ff), Hex(0x4090e0), Hex(0x102870)}, t);
  }
  return {};
}

}  // namespace

int DrawLogo(Canvas& c, const PsfFont& font, std::string_view text, LogoPlacement at, LogoStyle style) {
  const int margin = static_cast<int>(std::max(at.sx, at.sy) * 2) + 4;
  Mask m = TextMask(font, text, at.sx, at.sy, margin);
  // Rows of the font that hold ink, so that the colour ramp spans the letters, not the cell.
  int ink_top = m.height, ink_bottom = 0;
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      if (m.At(x, y) > 0.5f) {
        ink_top = std::min(ink_top, y);
        ink_bottom = std::max(ink_bottom, y);
      }
  const int x0 = static_cast<int>(at.cx - m.width / 2.f), y0 = static_cast<int>(at.top) - margin;
  // Outline: the mask grown; shadow: the outline moved down and right.
  Canvas grown(m.width, m.height);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) grown.At(x, y) = Rgb{m.At(x, y), 0, 0};
  const int edge = std::max(2, static_cast<int>(at.sx * 0.6f));
  grown = grown.Blurred(edge);
  const int shadow_dx = edge * 2, shadow_dy = edge * 2;
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      float o = Smooth(0.02f, 0.15f, grown.At(x, y).r);
      c.Blend(x0 + x + shadow_dx, y0 + y + shadow_dy, Rgb{0, 0, 0}, o * 0.6f);
    }
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      float o = Smooth(0.02f, 0.15f, grown.At(x, y).r);
      c.Blend(x0 + x, y0 + y, Hex(0x08040c), o);
    }
  // The letters: their colour by height, lit at their bevelled edges from the upper left.
  Canvas soft(m.width, m.height);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) soft.At(x, y) = Rgb{m.At(x, y), 0, 0};
  soft = soft.Blurred(std::max(1, edge / 2 + 1));
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      float a = m.At(x, y);
      if (a <= 0) continue;
      float t = Clamp01((y - ink_top) / static_cast<float>(std::max(1, ink_bottom - ink_top)));
      float gx = soft.At(std::min(x + 1, m.width - 1), y).r - soft.At(std::max(x - 1, 0), y).r;
      float gy = soft.At(x, std::min(y + 1, m.height - 1)).r - soft.At(x, std::max(y - 1, 0)).r;
      float light = (gx + gy) * 2.5f;  // positive where the edge faces the upper left
      Rgb col = Fill(style, t);
      col = light > 0 ? Mix(col, Rgb{1, 1, 1}, Clamp01(light)) : Mix(col, Rgb{0, 0, 0}, Clamp01(-light * 0.8f));
      c.Blend(x0 + x, y0 + y, col, a);
    }
  return m.width - 2 * margin;
}

}  // namespace pictures
