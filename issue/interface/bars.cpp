/*
 * Paints the two steel bars of the screen, each into a canvas of its own that starts out in the
 * background colour. A plate comes first, then recesses sunk into it, then ornaments and lettering
 * embossed on top. Each step paints over the earlier ones, so the order of calls decides what
 * stays visible. Shapes are functions of a point, negative inside, and the helpers here combine
 * them before handing them to Emboss or Engrave. The bottom bar takes its key positions from the
 * shared button constants, so its sockets follow the keys.
 */
#include "bars.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "buttons.h"
#include "letters.h"
#include "palette.h"
#include "shapes.h"

namespace things {

namespace {

// Fine horizontal streaks of brushed steel: a lighter or darker step here and there, the
// same on every run.
void Brush(Canvas& canvas, const Shape& within, uint32_t seed) {
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      // The shape is sampled at the pixel's centre, and only pixels more than 2.5 inside it are
      // brushed, which spares the plate's 2.2 wide bevel.
      if (within(x + 0.5, y + 0.5) >= -2.5) continue;
      // Dividing x by 23 gives a run of 23 pixels in a row the same hash, and that makes the
      // streak: x from 46 to 68 all yield 2. The row number enters whole, so streaks don't line up
      // vertically.
      uint32_t h = seed ^ (static_cast<uint32_t>(y) * 0x9E3779B1u) ^ (static_cast<uint32_t>(x / 23) * 0x85EBCA77u);
      h ^= h >> 15;
      h *= 0x2C1B3C6Du;
      h ^= h >> 12;
      // About one run in eleven is touched; a higher bit of the hash picks lighter or darker.
      if (h % 11 == 0) canvas.Put(x, y, Shift(canvas.At(x, y), (h >> 8) % 2 ? 1 : -1));
    }
  }
}

// A flat metal plate whose bevel follows the shape's outline.
void Plate(Canvas& canvas, const Shape& shape, double top, double bottom, double faceTop, double faceBottom) {
  Emboss(canvas, shape,
         Relief{.ramp = kMetal,
                .top = top,
                .bottom = bottom,
                .faceTop = faceTop,
                .faceBottom = faceBottom,
                .bevel = 2.2,
                .rim = 0.28,
                .outline = kInk});
  // The seed comes from the face range, so the bars differ in their streaks: 44 for the top one,
  // 977 + 71 = 1048 for the bottom one.
  Brush(canvas, shape, static_cast<uint32_t>(faceTop * 977 + faceBottom));
}

// A recess in the plate: a dark violet well with its shadow at the top left.
void Well(Canvas& canvas, double x1, double y1, double x2, double y2, double radius) {
  // The negative rim turns the relief inward, where the plate's positive one raises it.
  Emboss(canvas, Box(x1, y1, x2, y2, radius),
         Relief{.ramp = kDusk,
                .top = 0.55,
                .bottom = 0.35,
                .faceTop = y1,
                .faceBottom = y2,
                .bevel = 1.5,
                .rim = -0.5,
                .outline = kMetal.Step(5)});
}

// A disc joined with tapering teeth, 8 wide at the root and 5.2 at the tip. Each tooth starts at
// inner - 1 while the disc reaches inner + 1, so the overlap leaves no gap at the curved root.
Shape Gear(double cx, double cy, double inner, double outer, int teeth) {
  std::vector<Shape> parts{Circle(cx, cy, inner + 1)};
  for (int i = 0; i < teeth; ++i) {
    const double a = 2 * std::numbers::pi * i / teeth;
    const double c = std::cos(a), s = std::sin(a);
    // Turns a tooth's own coordinates, outward and sideways, into canvas ones. For the first tooth
    // the angle is 0, so at(31, -2.6) is (cx + 31, cy - 2.6).
    auto at = [&](double along, double across) {
      return Point{cx + along * c - across * s, cy + along * s + across * c};
    };
    parts.push_back(Polygon({at(inner - 1, -4), at(outer, -2.6), at(outer, 2.6), at(inner - 1, 4)}));
  }
  return Union(std::move(parts));
}

void SettingsEmblem(Canvas& bar) {
  // A gear with a colour wheel for a hub: the way to the charset and colour settings.
  const double cx = 326.5, cy = 36.5;
  const Shape gear = Subtract(Gear(cx, cy, 24, 31, 12), Circle(cx, cy, 16.5));
  Emboss(bar, gear,
         Relief{.ramp = kMetal,
                .top = 0.92,
                .bottom = 0.5,
                .faceTop = cy - 31,
                .faceBottom = cy + 31,
                .bevel = 2,
                .rim = 0.3,
                .outline = kInk,
                .shadow = 6,
                .shadowX = 2,
                .shadowY = 2});
  // Fills the hole cut in the gear, at the same radius, and serves as the dark ground between the
  // coloured pieces.
  Emboss(bar, Circle(cx, cy, 16.5), Relief{.ramp = kDusk, .top = 0.3, .bottom = 0.1, .bevel = 1.5, .rim = -0.6});
  // One ramp per segment: the loop indexes this array, so its length and the segment count must
  // change together.
  const Ramp wheel[] = {kRed, kAmber, kGold, kGreen, kTeal, kBlue, kViolet, kGlint};
  const int segments = 8;
  for (int i = 0; i < segments; ++i) {
    // The half step centres a wedge on its angle and the quarter turn back puts the first one at
    // the top, since y grows downwards: it spans 22.5 degrees either side of straight up.
    const double a0 = 2 * std::numbers::pi * (i - 0.5) / segments - std::numbers::pi / 2;
    const double a1 = 2 * std::numbers::pi * (i + 0.5) / segments - std::numbers::pi / 2;
    // The triangle reaches out to 30 so that its straight far side, about 27.7 from the centre,
    // stays clear of the circle of 15 that gives the piece its round edge.
    const Shape wedge = Polygon(
        {{cx, cy}, {cx + 30 * std::cos(a0), cy + 30 * std::sin(a0)}, {cx + 30 * std::cos(a1), cy + 30 * std::sin(a1)}});
    // Shrinking each piece by 0.6 leaves a dark seam of about 1.2 between neighbours.
    const Shape piece = Grow(Intersect(Circle(cx, cy, 15), wedge), -0.6);
    Emboss(bar, piece,
           Relief{.ramp = wheel[i],
                  .top = 0.85,
                  .bottom = 0.6,
                  .faceTop = cy - 15,
                  .faceBottom = cy + 15,
                  .bevel = 1.2,
                  .rim = 0.25});
  }
  // The cap goes on last because it covers the points where the wedges meet.
  Emboss(bar, Circle(cx, cy, 5),
         Relief{.ramp = kMetal,
                .top = 0.95,
                .bottom = 0.55,
                .faceTop = cy - 5,
                .faceBottom = cy + 5,
                .bevel = 1.5,
                .rim = 0.3,
                .outline = kInk,
                .shadow = 4});
}

void Rivet(Canvas& canvas, double cx, double cy) {
  Emboss(canvas, Circle(cx, cy, 4),
         Relief{.ramp = kMetal,
                .top = 0.85,
                .bottom = 0.45,
                .faceTop = cy - 4,
                .faceBottom = cy + 4,
                .bevel = 1.5,
                .rim = 0.3,
                .outline = kInk,
                .shadow = 4});
  // The screw slot, a diagonal cut with a dark and a light edge.
  Engrave(canvas, Segment({cx - 2.2, cy + 2.2}, {cx + 2.2, cy - 2.2}, 0.6), kMetal.Step(6), kMetal.Step(28));
}

}  // namespace

Canvas TopBar() {
  Canvas bar(kBarWidth, kTopBarHeight, kBackground);
  // The plate with a tab hanging between the two header fields (0..135 and 320..639, y 45..70),
  // which stay in the background colour like the reading area below them.
  const Shape plate = Union({Box(-10, -10, 650, 44), Box(136, 20, 320, 71, 5)});
  // The plate runs past the canvas at the left, right and top, so its bevel shows only along the
  // lower outline.
  Plate(bar, plate, 0.6, 0.4, 0, 44);
  // With the upper bevel off the canvas, this light row stands in for it.
  bar.FillBox(0, 0, kBarWidth - 1, 0, kMetal.Step(27));
  // These fills must follow the plate, as they wipe whatever its outline spilled into the header
  // fields. Their limits are inclusive pixels: 135 and 320 leave columns 136 to 319 to the tab.
  bar.FillBox(0, 45, 135, 78, kBackground);
  bar.FillBox(320, 45, 639, 78, kBackground);
  bar.FillBox(0, 71, 639, 78, kBackground);

  // The position window: (24, 5)-(231, 20) in the background colour, sunk into the plate.
  bar.Bevel(22, 3, 233, 22, kMetal.Step(7), kMetal.Step(27));
  bar.Bevel(23, 4, 232, 21, kInk, kInk);
  bar.FillBox(24, 5, 231, 20, kBackground);

  // Logotype, right-aligned on the plate.
  double width = 0;
  // The first call only measures the word; the second starts it at 628 - width, so a width of 200
  // would begin at 428.
  Lettering("Zentravolia", 0, 0, 33, 0.1, 0.06, &width);
  const Shape logo = Lettering("Zentravolia", 628 - width, 38.5, 33, 0.1, 0.06);
  // Brightness falls from 0.98 to 0.59, drops abruptly to 0.35 at 0.52 and climbs again to about
  // 0.73; the break gives the look of polished metal.
  auto chrome = [](double v) { return v < 0.52 ? 0.98 - 0.75 * v : 0.35 + 0.8 * (v - 0.52); };
  Emboss(bar, logo,
         Relief{.ramp = kGold,
                .faceTop = 5,
                .faceBottom = 38.5,
                .face = chrome,
                .bevel = 1.8,
                .rim = 0.3,
                .outline = kInk,
                .shadow = 7,
                .shadowX = 2,
                .shadowY = 2});

  // Under the position window: a violet enamel inlay with three lamps and a speaker grille.
  Well(bar, 22, 28, 234, 37, 2);
  // Slots 2.5 wide with equal gaps, the last at 224, so the grille ends inside the well.
  for (double x = 64; x < 228; x += 5) {
    Emboss(bar, Box(x, 30, x + 2.5, 35.2, 1),
           Relief{.ramp = kDusk, .top = 0.05, .bottom = 0.0, .bevel = 0.8, .rim = -0.6, .outline = kMetal.Step(4)});
  }
  for (int i = 0; i < 3; ++i) {
    const Ramp lamp = i == 0 ? kRed : i == 1 ? kAmber : kGreen;
    Emboss(bar, Circle(31.5 + 10 * i, 32.5, 2.6),
           Relief{.ramp = lamp,
                  .top = 0.95,
                  .bottom = 0.55,
                  .faceTop = 30,
                  .faceBottom = 35,
                  .bevel = 1,
                  .rim = 0.3,
                  .outline = kInk});
  }

  // The number on the tab.
  Emboss(bar, Box(196, 47.5, 260, 67.5, 9),
         Relief{.ramp = kViolet,
                .top = 0.55,
                .bottom = 0.3,
                .faceTop = 47,
                .faceBottom = 68,
                .bevel = 1.6,
                .rim = 0.3,
                .outline = kInk,
                .shadow = 5});
  double numberWidth = 0;
  Lettering("17", 0, 0, 14, 0.12, 0.1, &numberWidth);
  // 228 is the middle of the enamel field from 196 to 260, hence half the measured width to its
  // left.
  Emboss(bar, Lettering("17", 228 - numberWidth / 2, 64.5, 14, 0.12, 0.1),
         Relief{.ramp = kGold,
                .top = 0.98,
                .bottom = 0.6,
                .faceTop = 50,
                .faceBottom = 65,
                .bevel = 1.2,
                .rim = 0.25,
                .outline = kInk});
  // Three grooves on either side of the number, mirrored about 228: both sets lie 42 to 80 away
  // from it.
  for (int i = 0; i < 3; ++i) {
    const double y = 51.5 + 6 * i;
    Engrave(bar, Box(148, y, 186, y + 1), kMetal.Step(8), kMetal.Step(22));
    Engrave(bar, Box(270, y, 308, y + 1), kMetal.Step(8), kMetal.Step(22));
  }
  return bar;
}

Canvas BottomBar() {
  Canvas bar(kBarWidth, kBottomBarHeight, kBackground);
  const Shape plate = Box(-10, 1, 650, 90);
  Plate(bar, plate, 0.58, 0.4, 1, 71);

  // Trays for the two groups of keys; every key sits in a socket of its own.
  const int y = kButtonY - kBottomBarY;
  // Here y is the keys' row within the bar, not on the screen; the trays leave 6 pixels above and
  // below them.
  Well(bar, 12, y - 6, 284, y + kButtonSize + 6, 3);
  Well(bar, 370, y - 6, 630, y + kButtonSize + 6, 3);
  for (int i = 0; i < 11; ++i) {
    const int x = kButtonX[i];
    // The key at index 9 is the wide one, and its socket has to widen with it.
    const int w = i == 9 ? kWideButtonWidth : kButtonSize;
    // Two nested frames just outside the key: with x = 20 and w = 30 the key covers 20 to 49, the
    // ink frame 19 to 50 and the outer one 18 to 51.
    bar.Bevel(x - 2, y - 2, x + w + 1, y + kButtonSize + 1, kDusk.Step(0), kDusk.Step(6));
    bar.Bevel(x - 1, y - 1, x + w, y + kButtonSize, kInk, kInk);
  }

  // The emblem sits on bare plate in the gap between the trays, which end at 284 and resume at
  // 370.
  SettingsEmblem(bar);
  Rivet(bar, 6, 36);
  Rivet(bar, 633.5, 36);
  return bar;
}

}  // namespace things
