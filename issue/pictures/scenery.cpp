/*
 * Paints directly into the caller's canvas and keeps nothing between calls, so the order of calls
 * decides what covers what. Glow adds to the colours already there, Moon lays its disc over a Glow
 * of its own, and Posterise replaces whatever has been drawn so far. Round shapes have their
 * vertical distances scaled by kTall.
 */
#include "scenery.h"

#include "noise.h"

namespace pictures {

void SkyGradient(Canvas& c, std::initializer_list<Rgb> stops, int y0, int y1) {
  if (y1 < 0) y1 = c.height();
  for (int y = y0; y < y1; ++y) {
    // Samples at row centres: over ten rows the position runs from 0.05 to 0.95.
    Rgb col = Ramp(stops, (y - y0 + 0.5f) / (y1 - y0));
    for (int x = 0; x < c.width(); ++x) c.At(x, y) = col;
  }
}

void Stars(Canvas& c, int count, uint32_t seed, int below, float brightness) {
  if (below < 0) below = c.height();
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    int x = static_cast<int>(rng.Uniform() * c.width());
    int y = static_cast<int>(rng.Uniform() * below);
    float b = rng.Uniform();
    // Squaring makes faint stars more common: a draw of 0.5 gives 0.44 of full brightness. The
    // cross below needs a draw above about 0.86, roughly one star in seven.
    b = brightness * (0.25f + 0.75f * b * b);
    Rgb col = Mix(Rgb{0.8f, 0.85f, 1}, Rgb{1, 0.95f, 0.8f}, rng.Uniform());
    c.Blend(x, y, col, b);
    if (b > 0.8f * brightness) {  // the bright ones get a little cross
      c.Blend(x - 1, y, col, b * 0.4f);
      c.Blend(x + 1, y, col, b * 0.4f);
      c.Blend(x, y - 1, col, b * 0.4f);
      c.Blend(x, y + 1, col, b * 0.4f);
    }
  }
}

void Glow(Canvas& c, float cx, float cy, float r, Rgb colour, float strength) {
  // Clipping to the canvas here lets the loops use At without a bounds test.
  int x0 = std::max(0, static_cast<int>(cx - r)), x1 = std::min(c.width(), static_cast<int>(cx + r) + 1);
  int y0 = std::max(0, static_cast<int>(cy - r / kTall)),
      y1 = std::min(c.height(), static_cast<int>(cy + r / kTall) + 1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      float dx = (x + 0.5f - cx) / r, dy = (y + 0.5f - cy) * kTall / r;
      float d2 = dx * dx + dy * dy;
      if (d2 >= 1) continue;
      // Falls smoothly to zero at the radius, leaving no visible edge; halfway out it is 0.56 of
      // strength. The sum is not clamped here.
      float k = (1 - d2) * (1 - d2) * strength;
      c.At(x, y) = c.At(x, y) + colour * k;
    }
}

void Moon(Canvas& c, float cx, float cy, float r, Rgb tint, uint32_t seed) {
  Glow(c, cx, cy, r * 3.2f, tint * 0.35f);
  const float ry = r / kTall;
  c.Cover(
      [&](float x, float y) {
        float dx = (x - cx) / r, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1 ? 1.f : 0.f;
      },
      tint, static_cast<int>(cx - r - 1), static_cast<int>(cy - ry - 1), static_cast<int>(cx + r + 2),
      static_cast<int>(cy + ry + 2));
  // The seas: darker blotches, and a touch of shade towards the rim.
  for (int y = static_cast<int>(cy - ry); y <= cy + ry; ++y)
    for (int x = static_cast<int>(cx - r); x <= cx + r; ++x) {
      if (!c.Inside(x, y)) continue;
      float dx = (x + 0.5f - cx) / r, dy = (y + 0.5f - cy) / ry;
      float d2 = dx * dx + dy * dy;
      // The outer 2% of the radius keeps its plain tint.
      if (d2 > 0.96f) continue;
      float n = Fbm(dx * 2.2f + 3, dy * 2.2f, 4, seed);
      float sea = Smooth(0.05f, 0.35f, n) * 0.28f;
      float rim = d2 * 0.18f;
      c.At(x, y) = c.At(x, y) * (1 - sea - rim);
    }
}

// Squared differences are weighted by how strongly the eye responds to each channel, so an error
// in green costs over five times one in blue. Ties go to the earlier entry, and an empty palette
// leaves the pixels unchanged.
void Posterise(Canvas& c, const std::vector<Rgb>& palette) {
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      Rgb p = c.At(x, y);
      float best = 1e9f;
      Rgb pick = p;
      for (const Rgb& q : palette) {
        Rgb d = p - q;
        float e = 0.3f * d.r * d.r + 0.59f * d.g * d.g + 0.11f * d.b * d.b;
        if (e < best) {
          best = e;
          pick = q;
        }
      }
      c.At(x, y) = pick;
    }
}

}  // namespace pictures
