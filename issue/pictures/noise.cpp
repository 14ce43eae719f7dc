/*
 * Hashes integer lattice points to fixed pseudo-random values and blends them into a continuous
 * field, which two fractal sums then layer. Nothing is stored between calls, so a result depends
 * only on the arguments.
 */
#include "noise.h"

#include <cmath>

namespace pictures {
namespace {

float Lattice(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // Maps the low 16 bits onto -1..1: 0 gives -1 and 65535 gives 1.
  return (h & 0xFFFF) / 32767.5f - 1;
}

float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

}  // namespace

float Noise(float x, float y, uint32_t seed) {
  // Floor, not a plain cast, keeps the fraction in 0..1 left of zero: x = -0.25 gives cell -1 and
  // fraction 0.75.
  int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  float fx = Fade(x - xi), fy = Fade(y - yi);
  float a = Lattice(xi, yi, seed), b = Lattice(xi + 1, yi, seed);
  float c = Lattice(xi, yi + 1, seed), d = Lattice(xi + 1, yi + 1, seed);
  float top = a + (b - a) * fx, bottom = c + (d - c) * fx;
  return top + (bottom - top) * fy;
}

float Fbm(float x, float y, int octaves, uint32_t seed) {
  float sum = 0, weight = 0.5f;
  for (int i = 0; i < octaves; ++i) {
    sum += weight * Noise(x, y, seed + i * 101);
    // A rotation between octaves hides the lattice.
    float nx = 1.6f * x - 1.2f * y, ny = 1.2f * x + 1.6f * y;
    x = nx;
    y = ny;
    weight *= 0.5f;
  }
  // Three octaves weigh 0.875 together, so the extreme is about 1.66; callers needing a strict
  // range must clamp.
  return sum * 1.9f;
}

float Ridged(float x, float y, int octaves, uint32_t seed) {
  float sum = 0, weight = 0.5f;
  for (int i = 0; i < octaves; ++i) {
    float n = 1 - std::fabs(Noise(x, y, seed + i * 71));
    sum += weight * n * n;
    float nx = 1.6f * x - 1.2f * y, ny = 1.2f * x + 1.6f * y;
    x = nx;
    y = ny;
    weight *= 0.5f;
  }
  return sum;
}

}  // namespace pictures
