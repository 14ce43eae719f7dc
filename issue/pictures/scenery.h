// Pieces that several pictures share: skies, stars, the moon, glows, and the reduction of a
// small drawing to a fixed pixel-art palette.
#pragma once
#include <cstdint>
#include <vector>

#include "canvas.h"

namespace pictures {

// Height of a pixel over its width on the 4:3 screen of 640×400 and 320×200 modes: round
// things are drawn 1/1.2 as tall in pixels as they are wide.
inline constexpr float kTall = 1.2f;

// A vertical gradient through the stops, top to bottom, over rows y0..y1.
void SkyGradient(Canvas& c, std::initializer_list<Rgb> stops, int y0 = 0, int y1 = -1);
// Scattered stars of varying brightness above row `below`.
void Stars(Canvas& c, int count, uint32_t seed, int below = -1, float brightness = 1);
// A full moon with mottled seas and a soft halo; r is the horizontal radius in pixels.
void Moon(Canvas& c, float cx, float cy, float r, Rgb tint, uint32_t seed);
// Adds light of colour c falling off from (cx, cy) over radius r.
void Glow(Canvas& c, float cx, float cy, float r, Rgb colour, float strength = 1);
// Each pixel replaced by the nearest colour of the palette.
void Posterise(Canvas& c, const std::vector<Rgb>& palette);

}  // namespace pictures
