// Ramp colours are given as a few stops in 6-bit RGB and interpolated between them.
#include "palette.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace things {

uint8_t Ramp::At(double t) const {
  const double clamped = std::clamp(t, 0.0, 1.0);
  return Step(static_cast<int>(std::lround(clamped * (count - 1))));
}

uint8_t Ramp::Step(int i) const { return static_cast<uint8_t>(first + std::clamp(i, 0, count - 1)); }

uint8_t Shift(uint8_t colour, int steps) {
  for (const Ramp& ramp : kRamps) {
    if (colour >= ramp.first && colour < ramp.first + ramp.count) {
      return ramp.Step(colour - ramp.first + steps);
    }
  }
  return colour;
}

namespace {

struct Rgb {
  double r, g, b;
};

void Set(Palette& p, int index, Rgb c) {
  auto component = [](double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 63L)); };
  p[3 * index] = component(c.r);
  p[3 * index + 1] = component(c.g);
  p[3 * index + 2] = component(c.b);
}

// Spreads the stops evenly along the ramp and interpolates linearly between neighbours.
void Fill(Palette& p, Ramp ramp, std::initializer_list<Rgb> stops) {
  const int segments = static_cast<int>(stops.size()) - 1;
  for (int i = 0; i < ramp.count; ++i) {
    const double pos = ramp.count == 1 ? 0.0 : double(i) / (ramp.count - 1) * segments;
    const int s = std::min(static_cast<int>(pos), segments - 1);
    const double f = pos - s;
    const Rgb a = stops.begin()[s];
    const Rgb b = stops.begin()[s + 1];
    Set(p, ramp.first + i, {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f});
  }
}

}  // namespace

Palette WorkingPalette() {
  Palette p{};
  Fill(p, kMetal, {{2, 2, 5}, {14, 14, 20}, {30, 30, 37}, {46, 46, 52}, {60, 60, 63}});
  Fill(p, kGold, {{10, 4, 0}, {30, 16, 2}, {50, 34, 6}, {62, 52, 18}, {63, 63, 48}});
  Fill(p, kViolet, {{6, 0, 10}, {20, 4, 28}, {36, 12, 46}, {50, 30, 58}, {62, 52, 63}});
  Fill(p, kTeal, {{0, 6, 8}, {2, 22, 26}, {8, 40, 42}, {26, 56, 54}, {52, 63, 60}});
  Set(p, kInk, {3, 1, 6});
  Set(p, kWhite, {63, 63, 63});
  Fill(p, kRed, {{10, 0, 0}, {32, 4, 4}, {50, 12, 8}, {62, 34, 24}, {63, 58, 50}});
  Fill(p, kGreen, {{2, 10, 2}, {10, 30, 8}, {28, 50, 18}, {50, 62, 40}});
  Fill(p, kBlue, {{0, 2, 12}, {4, 12, 32}, {14, 28, 50}, {34, 48, 62}, {56, 60, 63}});
  Fill(p, kAmber, {{12, 4, 0}, {36, 14, 0}, {56, 32, 4}, {63, 50, 20}, {63, 62, 50}});
  Fill(p, kDusk, {{4, 1, 7}, {9, 3, 14}, {16, 8, 23}});
  Fill(p, kGlint, {{44, 44, 50}, {63, 63, 63}});

  // Label colours: a warm-to-cool sweep, so that the ten bookmark numbers and the jukebox's
  // mirrored label columns read as one family on the dark background.
  Fill(p, Ramp{kFirstLabel, 10}, {{63, 52, 16}, {62, 34, 24}, {56, 24, 48}, {36, 34, 63}, {22, 52, 60}, {40, 63, 30}});
  Set(p, 93, {56, 63, 40});
  Set(p, 94, {63, 60, 52});
  Set(p, kBackgroundLabel, {52, 52, 58});
  Set(p, kSliderBar, {63, 63, 44});
  Set(p, kPositionLine, {40, 63, 50});

  // Defaults of the entries the reader overwrites from its settings.
  Set(p, kBackground, {10, 0, 10});
  for (int i = kFirstMenuBar; i <= kLastMenuBar; ++i) Set(p, i, {10, 0, 10});
  Set(p, kHeading, {60, 50, 20});
  Set(p, kText, {20, 35, 55});
  return p;
}

}  // namespace things
