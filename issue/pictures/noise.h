// Deterministic randomness for the generators: a small generator, hashed value noise and its
// fractal sum. The same seed draws the same picture on every machine.
#pragma once
#include <cstdint>

namespace pictures {

struct Rng {
  uint64_t state;
  explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>(state >> 16);
  }
  float Uniform() { return (Next() & 0xFFFFFF) / 16777216.f; }  // 0..1
  float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
};

// Smooth value noise in -1..1, period-free.
float Noise(float x, float y, uint32_t seed);
// Sum of octaves of Noise, each at twice the frequency and half the weight; about -1..1.
float Fbm(float x, float y, int octaves, uint32_t seed);
// 1 − |noise| summed: sharp ridges, about 0..1.
float Ridged(float x, float y, int octaves, uint32_t seed);

}  // namespace pictures
