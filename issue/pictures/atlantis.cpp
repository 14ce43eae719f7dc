// The pictures of the Atlantis feature.
#include <cmath>

#include "catalogue.h"
#include "noise.h"
#include "raytrace.h"
#include "scenery.h"

namespace pictures {

// 8: the island from above at sunset. Fractal terrain around the city's rings of land and
// water, lit by a low sun from the west, in a sea that takes the sky's colour.
Canvas DrawAtlantisIsland(const Context&) {
  Canvas c(166, 208);
  const float cx = 86, cy = 100;
  // Distance from the citadel in units of the island's radius.
  auto dist = [&](float x, float y) {
    float dx = (x - cx) / 72, dy = (y - cy) * kTall / 72;
    return std::sqrt(dx * dx + dy * dy);
  };
  // Rings outward: citadel, water, land, water, land, water; the canal cuts them to the south.
  auto ring = [&](float x, float y) {
    const float r[] = {0.07f, 0.12f, 0.21f, 0.26f, 0.35f, 0.40f};
    float d = dist(x, y);
    for (int i = 0; i < 6; ++i)
      if (d < r[i]) return i;
    return 6;
  };
  auto height = [&](float x, float y) {
    float d = dist(x, y);
    int k = ring(x, y);
    bool canal = std::fabs(x - cx) < 2.2f && y > cy && d < 0.62f;
    if (canal && k > 0) return -0.12f;
    if (k == 0) return 0.3f;
    if (k < 6) return k % 2 == 1 ? -0.12f : 0.07f;
    float h = 0.52f - d * 0.75f + 0.34f * Fbm(x / 38, y * kTall / 38, 6, 8);
    h += 0.3f * Ridged(x / 24, y * kTall / 24, 4, 9) * Smooth(0.95f, 0.45f, d) * Smooth(0.4f, 0.6f, d);
    return std::max(h, d < 0.52f ? 0.06f : -1.f);
  };
  c.Shade([&](float x, float y) {
    float h = height(x, y);
    int k = ring(x, y);
    if (h <= 0 && k < 6) {  // the harbour rings: calm turquoise with a glint of the sun
      float shimmer = 0.85f + 0.15f * Noise(x / 2, y / 2, 13);
      return Mix(Hex(0x2a8aa0), Hex(0xffb070), 0.2f) * shimmer;
    }
    if (h <= 0) {
      // Open sea: shallow over the shelf, deep further out, warm towards the sunset.
      float depth = Clamp01(-h * 2.5f);
      Rgb sea = Mix(Hex(0x38a8a8), Hex(0x162a68), Smooth(0, 0.5f, depth));
      sea = Mix(sea, Hex(0xa05050), 0.45f * Smooth(166, 0, x));
      float ripple = std::sin(x * 0.9f + y * 0.5f + Noise(x / 9, y / 9, 5) * 5);
      sea = sea * (0.92f + 0.08f * ripple);
      float path = Smooth(40, 0, std::fabs(y - 54 - x * 0.3f)) * Smooth(120, 0, x);
      float glint = std::pow(Clamp01(Noise(x / 2.2f, y / 1.2f, 5) * 0.5f + 0.5f), 6) * path * 2;
      sea = sea + Hex(0xffc070) * glint;
      float foam = Smooth(-0.025f, 0, h) * (0.6f + 0.4f * Noise(x, y, 3));
      return Mix(sea, Hex(0xfff0e0), foam * 0.8f);
    }
    float gx = height(x + 1, y) - height(x - 1, y), gy = height(x, y + 1) - height(x, y - 1);
    float light = Clamp01(0.6f - gx * 8 - gy * 2);  // the sun stands low in the west
    Rgb land = Ramp({Hex(0xd8c080), Hex(0x5a9a38), Hex(0x2e5a28), Hex(0x8a7a60), Hex(0xf0f0f0)}, Clamp01(h * 1.5f));
    if (k < 6) {
      // The city: streets and white houses on the land rings, marble on the citadel.
      bool house = Noise(x * 1.3f, y * 1.3f, 44) > 0.1f;
      land = k == 0 ? Hex(0xf0e4c8) : house ? Hex(0xe8e0d0) : Hex(0x4c8a34);
      light = 0.6f;
    }
    return land * (Hex(0x302050) + Hex(0xffb070) * (light * 1.6f));
  });
  // The temple on the citadel, and its long evening shadow.
  c.Rect(static_cast<int>(cx) + 1, static_cast<int>(cy) - 1, static_cast<int>(cx) + 7, static_cast<int>(cy) + 2,
         Hex(0x403040), 0.6f);
  c.Rect(static_cast<int>(cx) - 3, static_cast<int>(cy) - 2, static_cast<int>(cx) + 3, static_cast<int>(cy) + 2,
         Hex(0xfff4e0));
  // Evening haze at the top.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < c.width(); ++x) c.Blend(x, y, Hex(0xff8040), (30 - y) / 30.f * 0.35f);
  return c;
}

// 3: a volcano island erupting over the sea.
Canvas DrawVolcano(const Context&) {
  Canvas c(232, 208);
  SkyGradient(c, {Hex(0x100818), Hex(0x3a1030), Hex(0x90301c), Hex(0xe07030)}, 0, 150);
  Stars(c, 80, 31, 70, 0.6f);
  const float sea_y = 150, peak_x = 120;
  auto ground = [&](float x) {
    float d = std::fabs(x - peak_x);
    float h = 98 - std::pow(d / 100, 0.8f) * 98 + 6 * Fbm(x / 14, 1, 4, 4);
    if (d < 10) h -= (10 - d) * 0.9f;  // the crater
    return sea_y - std::max(h, -4.f);
  };
  // The plume: billows of smoke lit red from below.
  c.Cover(
      [&](float x, float y) {
        float t = (60 - y) / 60;  // 0 at the crater, up to 1 at the top
        if (y > 62) return 0.f;
        float width = 10 + t * 45;
        float off = x - peak_x - t * t * 20;
        float n = Fbm(x / 18, y / 14, 5, 12) * 14;
        return Smooth(width + 6, width - 6, std::fabs(off) + n) * 0.95f;
      },
      Hex(0x3a2828), 0, 0, 232, 70);
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 232; ++x) {
      float lit = Smooth(70, 10, y) * Smooth(50, 0, std::fabs(x - peak_x)) * 0.8f;
      c.At(x, y) = c.At(x, y) + Hex(0xa03010) * lit;
    }
  // Fountain of lava at the crater, and bombs flying out.
  Glow(c, peak_x, 58, 70, Hex(0xff6010), 0.8f);
  Rng rng(77);
  for (int i = 0; i < 46; ++i) {
    float vx = rng.Range(-1.4f, 1.4f), vy = rng.Range(1.5f, 3.2f), t = rng.Range(4, 26);
    float x = peak_x + vx * t, y = 56 - vy * t + 0.08f * t * t;
    c.Line(peak_x + vx * (t - 3), 56 - vy * (t - 3) + 0.08f * (t - 3) * (t - 3), x, y, 1.2f, Hex(0xffa040), 0.8f);
    c.Ellipse(x, y, 1.2f, 1.1f, Hex(0xffe080));
  }
  // The mountain with rivers of lava down its sides.
  c.Cover([&](float x, float y) { return y >= ground(x) && y < sea_y + 1 ? 1.f : 0.f; }, Hex(0x1a1010), 0, 40, 232,
          152);
  for (int y = 40; y < 151; ++y)
    for (int x = 0; x < 232; ++x) {
      if (y < ground(x + 0.5f)) continue;
      float d = x - peak_x;
      float flow = std::fabs(std::sin(d * 0.11f + Fbm(x / 10, y / 20, 3, 5) * 2.2f));
      float lava = Smooth(0.12f, 0, flow) * Smooth(150, 60, y + std::fabs(d) * 0.3f);
      float rock = 0.6f + 0.4f * Noise(x / 3, y / 3, 9);
      Rgb col = c.At(x, y) * rock + Hex(0x502010) * Smooth(150, 56, y) * 0.4f;
      c.At(x, y) = Mix(col, Ramp({Hex(0xb02008), Hex(0xff8020), Hex(0xfff0a0)}, lava), lava);
    }
  // The sea, mirroring the fire in broken bands.
  for (int y = 150; y < 208; ++y)
    for (int x = 0; x < 232; ++x) {
      float my = 2 * sea_y - y - 1;
      float wob = Noise(x / 6, y * 0.8f, 21) * (y - 148) * 0.25f;
      int sx = std::clamp(static_cast<int>(x + wob), 0, 231), sy = std::clamp(static_cast<int>(my), 0, 149);
      Rgb refl = c.At(sx, sy) * 0.6f;
      float band = 0.6f + 0.4f * Noise(x / 20, y * 1.3f, 23);
      c.At(x, y) = Mix(Hex(0x0c0c20), refl, band * Smooth(208, 150, y));
    }
  return c;
}

// 2: Plato's map, concentric rings of land and water pierced by the canal, as an old chart.
Canvas DrawPlatoMap(const Context& ctx) {
  Canvas c(162, 208);
  const float cx = 81, cy = 96, s = 1;
  const Rgb ink = Hex(0x3a2410), water = Hex(0x6c8c8c);
  c.Shade([&](float x, float y) {
    float stain = Fbm(x / 30, y / 30, 5, 40);
    Rgb paper = Mix(Hex(0xe8d4a4), Hex(0xb89460), Smooth(-0.2f, 0.9f, stain));
    float ex = std::min({x, y, 162 - x, 208 - y});
    paper = paper * (0.7f + 0.3f * Smooth(0, 14, ex));  // edges browned with age
    // Ring radii outward: island, water, land, water, land, water; then the plain.
    float dx = (x - cx) / s, dy = (y - cy) * kTall / s;
    float d = std::sqrt(dx * dx + dy * dy);
    const float r[] = {9, 15, 24, 31, 41, 49};
    int ring = 6;
    for (int i = 0; i < 6; ++i)
      if (d < r[i]) {
        ring = i;
        break;
      }
    bool wet = ring == 1 || ring == 3 || ring == 5;
    bool canal = std::fabs(x - cx) < 2.6f && y > cy;  // straight from the sea to the middle
    bool outer = d > 49 && (y - cy) * kTall < 108 && std::fabs(dx) < 70;
    if (!outer && d > 49) wet = true;  // the open sea beyond the plain
    if (outer && (std::fmod(x + 200, 13) < 1.2f || std::fmod(y + 200, 13) < 1.2f)) wet = true;  // ditches
    if (canal && d > 9) wet = true;
    if (wet) {
      float hatch = std::fmod(x + y * 0.2f + 300, 4) < 1.1f ? 0.85f : 1;
      return Mix(paper, water, 0.55f) * hatch;
    }
    if (ring == 0) return Mix(paper, Hex(0xc87848), 0.35f);  // the citadel
    if (ring < 6) return Mix(paper, Hex(0x8ca050), 0.25f);
    return Mix(paper, Hex(0xa0a060), 0.18f);
  });
  // Ink outlines of the rings and the coast.
  const float r[] = {9, 15, 24, 31, 41, 49};
  for (float rr : r) {
    c.Cover(
        [&](float x, float y) {
          float dx = x - cx, dy = (y - cy) * kTall;
          float d = std::sqrt(dx * dx + dy * dy);
          return std::fabs(d - rr) < 0.6f && !(std::fabs(x - cx) < 2.6f && y > cy) ? 0.9f : 0.f;
        },
        ink, 0, 0, 162, 208);
  }
  c.Line(cx - 2.6f, cy + 9 / kTall, cx - 2.6f, cy + 49 / kTall, 0.9f, ink);
  c.Line(cx + 2.6f, cy + 9 / kTall, cx + 2.6f, cy + 49 / kTall, 0.9f, ink);
  // Temple on the citadel and the compass rose.
  c.Rect(static_cast<int>(cx) - 3, static_cast<int>(cy) - 3, static_cast<int>(cx) + 3, static_cast<int>(cy) + 2, ink);
  const float rx = 136, ry = 186;
  c.Polygon({{rx, ry - 14}, {rx + 3, ry}, {rx, ry + 12}, {rx - 3, ry}}, ink);
  c.Polygon({{rx - 12, ry}, {rx, ry - 2.5f}, {rx + 12, ry}, {rx, ry + 2.5f}}, ink, 0.8f);
  c.Ellipse(rx, ry, 6, 5, ink, 0.35f);
  // A sea serpent in the margin, as the old charts had.
  for (int i = 0; i < 22; ++i) {
    float t = i / 21.f;
    c.Ellipse(22 + t * 36, 186 + std::sin(t * 9) * 4, 2.2f - t, 1.8f - t * 0.8f, ink, 0.85f);
  }
  PsfFont font = ctx.Font("Lat2-TerminusBold16.psf.gz");
  DrawTextCentred(c, font, 82, 8, "ATLANTIS", ink);
  PsfFont small = ctx.Font("Lat2-Terminus12x6.psf.gz");
  DrawTextCentred(c, small, 81, 160, "POSEIDONIA", ink * 1.2f);
  c.Rect(4, 4, 158, 5, ink, 0.8f);
  c.Rect(4, 203, 158, 204, ink, 0.8f);
  c.Rect(4, 4, 5, 204, ink, 0.8f);
  c.Rect(157, 4, 158, 204, ink, 0.8f);
  return c;
}

// Light shafts under water: bright slanted bands that fade with depth.
void Shafts(Canvas& c, uint32_t seed, float strength) {
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      float u = (x + y * 0.35f) / 9.f;
      float band = std::pow(Clamp01(Noise(u, 0.5f, seed) * 0.8f + 0.35f), 4);
      float fade = Smooth(c.height() * 1.0f, 0, y);
      c.At(x, y) = c.At(x, y) + Hex(0x90e0d0) * (band * fade * strength);
    }
}

// 1: the sunken temple: ray-traced columns on the sea floor, light falling from above.
Canvas DrawSunkenTemple(const Context&) {
  Canvas c(240, 208);
  Scene s;
  Material stone{Hex(0xc8c0a8)};
  stone.texture = [](Vec3 p) {
    float flutes = 0.85f + 0.15f * std::fabs(std::sin(std::atan2(p.z, p.x) * 40));
    float n = 0.8f + 0.2f * Noise(p.x * 3, p.y * 3 + p.z * 3, 2);
    return Hex(0xb8c8b8) * (flutes * n);
  };
  Material sand{Hex(0xb0a070)};
  sand.texture = [](Vec3 p) {
    float caustic = std::pow(1 - std::fabs(Noise(p.x * 1.6f, p.z * 1.6f, 6)), 5) *
                    (0.5f + 0.5f * std::pow(1 - std::fabs(Noise(p.x * 3.1f, p.z * 3.1f, 7)), 3));
    float ripple = 0.9f + 0.1f * std::sin(p.x * 6 + Noise(p.x, p.z, 1) * 3);
    return Hex(0x9a9470) * ripple + Hex(0xc0fff0) * (caustic * 0.6f);
  };
  s.Plane({0, 0, 0}, {0, 1, 0}, sand);
  for (int side = -1; side <= 1; side += 2)
    for (int i = 0; i < 5; ++i) {
      float z = 3 + i * 2.2f, x = side * 2.1f;
      float h = (i == 2 && side < 0) ? 1.6f : (i == 4 && side > 0) ? 2.4f : 4.2f;  // broken ones
      Material m = stone;
      Scene::Object col{Scene::Kind::kCylinder, {x, 0, z}, {}, 0.36f, h, m};
      s.objects.push_back(col);
      s.Box({x - 0.5f, 0, z - 0.5f}, {x + 0.5f, 0.22f, z + 0.5f}, stone);
      if (h > 4) s.Box({x - 0.5f, h, z - 0.5f}, {x + 0.5f, h + 0.3f, z + 0.5f}, stone);
    }
  s.Box({-2.7f, 4.5f, 2.5f}, {2.7f, 4.9f, 6.2f}, stone);  // a stretch of the roof beam still stands
  s.Sphere({0.8f, 0.3f, 6.5f}, 0.35f, stone);             // a fallen capital's ball
  s.Box({-0.9f, 0, 7.6f}, {0.3f, 0.55f, 8.4f}, stone);
  s.lights.push_back({{-5, 12, -8}, Hex(0xa0d8d0)});
  s.ambient = Hex(0x4a6a68);
  s.sky = [](Vec3 d) { return Mix(Hex(0x0c3040), Hex(0x60c0c0), Clamp01(d.y * 1.5f + 0.2f)); };
  s.fog = Hex(0x0e4050);
  s.fog_density = 0.11f;
  Render(s, {{-0.6f, 2.0f, -4.6f}, {0.3f, 2.0f, 8}, 52}, c, 2);
  Shafts(c, 14, 0.35f);
  // Fish passing between the columns, hazed by the water; kelp at the edges.
  Rng fish(21);
  for (int i = 0; i < 9; ++i) {
    float fx = fish.Range(60, 200), fy = fish.Range(40, 110), k = fish.Range(0.6f, 1.2f);
    Rgb f = Mix(Hex(0x0e3a44), Hex(0x1a5058), fish.Uniform());
    c.Ellipse(fx, fy, 5 * k, 2 * k, f);
    c.Polygon({{fx + 4 * k, fy}, {fx + 8 * k, fy - 2.5f * k}, {fx + 8 * k, fy + 2.5f * k}}, f);
  }
  for (float kx : {6.f, 14.f, 226.f, 234.f}) {
    for (int k = 0; k < 16; ++k) {
      float t0 = k / 16.f, t1 = (k + 1) / 16.f;
      c.Line(kx + std::sin(t0 * 5 + kx) * 4, 208 - t0 * 110, kx + std::sin(t1 * 5 + kx) * 4, 208 - t1 * 110, 3 - t0 * 2,
             Hex(0x1a4a30));
    }
  }
  // Bubbles rising past the columns.
  Rng rng(3);
  for (int i = 0; i < 26; ++i) {
    float x = rng.Range(10, 230), y = rng.Range(10, 190), r = rng.Range(0.8f, 2.2f);
    c.Ellipse(x, y, r, r / kTall, Hex(0xd0fff8), 0.5f);
    c.Ellipse(x - r * 0.3f, y - r * 0.3f, r * 0.35f, r * 0.3f, Rgb{1, 1, 1}, 0.8f);
  }
  return c;
}

// 7: a bathysphere going down on its cable, lamps lit.
Canvas DrawBathysphere(const Context&) {
  Canvas c(154, 208);
  SkyGradient(c, {Hex(0x2a7088), Hex(0x0e3048), Hex(0x04101c), Hex(0x02060c)});
  Shafts(c, 30, 0.18f);
  const float cx = 74, cy = 92, r = 34;
  // The searchlight's cone downward.
  for (int y = static_cast<int>(cy); y < 208; ++y)
    for (int x = 0; x < 154; ++x) {
      float t = (y - cy) / 120, off = std::fabs(x - cx - 6 - t * 20);
      float a = Smooth(8 + t * 60, 2 + t * 30, off) * Smooth(1.4f, 0.1f, t) * 0.5f;
      c.At(x, y) = c.At(x, y) + Hex(0x80c0a0) * a;
    }
  c.Line(cx, 0, cx, cy - r / kTall, 2, Hex(0x303838));
  c.Line(cx - 0.5f, 0, cx - 0.5f, cy - r / kTall, 0.6f, Hex(0x708080));
  // The steel sphere: shaded by hand, lit from above left, with a ring of rivets.
  const float ry = r / kTall;
  c.Cover(
      [&](float x, float y) {
        float dx = (x - cx) / r, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1 ? 1.f : 0.f;
      },
      Rgb{}, static_cast<int>(cx - r - 1), static_cast<int>(cy - ry - 1), static_cast<int>(cx + r + 2),
      static_cast<int>(cy + ry + 2));
  for (int y = static_cast<int>(cy - ry) - 1; y <= cy + ry + 1; ++y)
    for (int x = static_cast<int>(cx - r) - 1; x <= cx + r + 1; ++x) {
      if (!c.Inside(x, y)) continue;
      float dx = (x + 0.5f - cx) / r, dy = (y + 0.5f - cy) / ry;
      float d2 = dx * dx + dy * dy;
      if (d2 > 1) continue;
      float nz = std::sqrt(1 - d2);
      float diff = Clamp01(-0.5f * dx - 0.6f * dy + 0.62f * nz);
      float spec = std::pow(Clamp01(-0.4f * dx - 0.5f * dy + 0.77f * nz), 30);
      Rgb steel = Hex(0x50606a) * (0.25f + diff) + Rgb{1, 1, 1} * spec * 0.7f;
      float rim = Smooth(0.85f, 1, d2);
      Rgb here = Mix(steel, Hex(0x0a1418), rim * 0.7f);
      // The bands of bolted plates.
      if (std::fabs(dy) < 0.05f || std::fabs(dx) < 0.04f) here = here * 0.7f;
      c.At(x, y) = Mix(c.At(x, y), here, Clamp01((1 - d2) * 40));
    }
  // Portholes, lamp-lit from inside, and the hatch on top.
  for (auto [px, py, pr] : {std::tuple{cx - 4.f, cy + 4.f, 10.f}, {cx + 19, cy - 1, 4}}) {
    c.Ellipse(px, py, pr + 2, (pr + 2) / kTall, Hex(0x202428));
    c.Ellipse(px, py, pr, pr / kTall, Hex(0xffd060));
    c.Ellipse(px - pr * 0.3f, py - pr * 0.3f, pr * 0.4f, pr * 0.3f, Hex(0xfff4c0));
    Glow(c, px, py, pr * 3, Hex(0x806020), 0.5f);
  }
  c.Rect(static_cast<int>(cx) - 7, static_cast<int>(cy - ry) - 4, static_cast<int>(cx) + 7,
         static_cast<int>(cy - ry) + 2, Hex(0x3a4448));
  // Marine snow and a few small fish caught in the light.
  Rng rng(11);
  for (int i = 0; i < 90; ++i) c.Blend(rng.Next() % 154, rng.Next() % 208, Hex(0xa0d0d0), rng.Range(0.2f, 0.7f));
  for (int i = 0; i < 5; ++i) {
    float fx = rng.Range(20, 130), fy = rng.Range(150, 200);
    c.Ellipse(fx, fy, 4, 1.6f, Hex(0x90b0a0), 0.9f);
    c.Polygon({{fx + 3, fy}, {fx + 7, fy - 2.5f}, {fx + 7, fy + 2.5f}}, Hex(0x90b0a0), 0.9f);
  }
  return c;
}

// 4: the great wave of the flood rising over the drowning city.
Canvas DrawGreatWave(const Context&) {
  Canvas c(174, 208);
  SkyGradient(c, {Hex(0x202830), Hex(0x4a5258), Hex(0x8a8878), Hex(0xb8a888)}, 0, 150);
  // Storm clouds.
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 174; ++x) {
      float n = Fbm(x / 40.f, y / 18.f, 5, 51);
      c.At(x, y) = Mix(c.At(x, y), Hex(0x181c22), Smooth(0, 0.6f, n) * 0.8f);
    }
  // The city on the horizon: towers and a temple, about to go under.
  Rng rng(5);
  for (int i = 0; i < 14; ++i) {
    float x = 96 + i * 6 + rng.Range(-2, 2), h = rng.Range(8, 26);
    c.Rect(static_cast<int>(x), static_cast<int>(150 - h), static_cast<int>(x + 4), 152, Hex(0x3a3e40));
    if (i % 4 == 1) c.Polygon({{x - 1, 150 - h}, {x + 2, 146 - h - 6}, {x + 5, 150 - h}}, Hex(0x3a3e40));
  }
  // The wave: a wall of water from the left with its crest curling over, claws of foam.
  const float crest_x = 70, crest_y = 40;
  auto surface = [&](float x) {  // the water's top edge below the curl
    float t = (x - 10) / 164;
    return 150 - 110 * std::exp(-std::pow((x - crest_x + 10) / 60, 2)) - 4 * t;
  };
  for (int y = 0; y < 208; ++y)
    for (int x = 0; x < 174; ++x) {
      float sy = surface(x + 0.5f);
      // The curl: a thick spiral around a centre ahead of the crest.
      float dx = x + 0.5f - (crest_x + 28), dy = (y + 0.5f - (crest_y + 24)) * 1.0f;
      float ang = std::atan2(dy, dx);                               // -pi..pi
      float turn = std::fmod(ang + kPi * 1.5f + 2 * kPi, 2 * kPi);  // 0 at the top-left, growing clockwise
      float rad = std::sqrt(dx * dx + dy * dy);
      float spiral = 34 - turn * 4.2f;
      float thick = 14 - turn * 1.9f;
      bool in_curl = turn < 4.6f && std::fabs(rad - spiral) < thick / 2 && x + 0.5f > crest_x - 15;
      bool in_body = y + 0.5f > sy;
      if (!in_curl && !in_body) continue;
      float depth = in_body ? (y - sy) / 80 : std::fabs(rad - spiral) / thick;
      Rgb water = Ramp({Hex(0x2a6a7a), Hex(0x143c58), Hex(0x0a1a30)}, Clamp01(depth));
      // Stripes along the flow, as in the woodcuts.
      float stripe = std::sin((in_curl ? rad * 1.6f : (y - sy) * 0.9f + x * 0.05f));
      if (stripe > 0.75f) water = Mix(water, Hex(0x80b8c0), 0.5f);
      float foam = in_curl ? Smooth(thick / 2 - 2.5f, thick / 2, rad - spiral + thick * 0.2f) : Smooth(6, 0, y - sy);
      foam *= 0.6f + 0.4f * Noise(x / 2.f, y / 2.f, 8);
      c.At(x, y) = Mix(water, Hex(0xf0f4ec), Clamp01(foam));
    }
  // Spray: claws of foam flung off the lip of the curl.
  for (int i = 0; i < 120; ++i) {
    float t = rng.Range(0, 1), a = -kPi * 0.9f + t * 1.4f;
    float rr = rng.Range(34, 46);
    float x = crest_x + 28 + std::cos(a) * rr, y = crest_y + 24 + std::sin(a) * rr;
    c.Ellipse(x, y, rng.Range(0.8f, 2), rng.Range(0.7f, 1.6f), Hex(0xf4f8f0), 0.9f);
  }
  // Flecks of foam running down the face of the wave.
  for (int i = 0; i < 260; ++i) {
    float x = rng.Range(0, 174), y = rng.Range(0, 208);
    float sy = surface(x);
    if (y < sy + 2 || y > sy + 60) continue;
    float keep = Smooth(60, 0, y - sy);
    if (rng.Uniform() > keep) continue;
    c.Line(x, y, x + rng.Range(1, 3), y + rng.Range(1, 4), rng.Range(0.8f, 1.4f), Hex(0xe8f0ec), 0.8f);
  }
  // A lone ship in the trough.
  c.Polygon({{130, 168}, {160, 168}, {154, 174}, {134, 174}}, Hex(0x2a1a10));
  c.Line(145, 150, 145, 168, 1.2f, Hex(0x2a1a10));
  c.Polygon({{146, 151}, {157, 165}, {146, 165}}, Hex(0xc8b890));
  // The swell in front, dark, its crest breaking white.
  for (int y = 170; y < 208; ++y)
    for (int x = 0; x < 174; ++x) {
      float top = 184 + 8 * std::sin(x / 22.f + 1) + 3 * Noise(x / 6.f, 0, 31);
      if (y < top) continue;
      Rgb water = Mix(Hex(0x1a4a62), Hex(0x061428), Clamp01((y - top) / 20));
      if (std::sin((y - top) * 1.1f + x * 0.08f) > 0.8f) water = Mix(water, Hex(0x80b8c0), 0.4f);
      float foam = Smooth(3, 0, y - top) * (0.6f + 0.4f * Noise(x / 2.f, y / 2.f, 32));
      c.At(x, y) = Mix(water, Hex(0xf0f4ec), foam);
    }
  return c;
}

// 5: ruins of Poseidon's temple on the sea floor, fish passing over.
Canvas DrawTempleRuins(const Context&) {
  Canvas c(232, 208);
  SkyGradient(c, {Hex(0x4aa8b0), Hex(0x1a6078), Hex(0x0c3048), Hex(0x082030)});
  Shafts(c, 52, 0.25f);
  const Rgb far = Hex(0x2a6470), near = Hex(0xa8a890);
  // Far ruins, hazed.
  for (int i = 0; i < 6; ++i) {
    float x = 12 + i * 40;
    float h = i % 3 == 1 ? 40 : 70 - i * 4;
    c.Rect(static_cast<int>(x), static_cast<int>(150 - h), static_cast<int>(x + 7), 150, far, 0.8f);
  }
  // The sea floor.
  for (int y = 140; y < 208; ++y)
    for (int x = 0; x < 232; ++x) {
      float top = 146 + 6 * Fbm(x / 40.f, 0.3f, 4, 17);
      if (y < top) continue;
      float n = 0.9f + 0.1f * Noise(x / 3.f, y / 2.f, 4) + 0.08f * std::sin(x * 0.4f + y * 0.2f);
      Rgb sand = Mix(Hex(0x4a6a60), Hex(0x7a7a5c), Smooth(top, 208, y));  // hazed far, warmer near
      c.At(x, y) = sand * n;
    }
  // Standing columns with fluting, the pediment fallen aslant across two of them.
  auto column = [&](float x, float top, float w) {
    for (int y = static_cast<int>(top); y < 160; ++y)
      for (int xx = static_cast<int>(x); xx < x + w; ++xx) {
        float u = (xx - x) / w;
        float shade = 0.45f + 0.7f * std::sin(u * kPi) * (1 - u * 0.5f);
        float flute = std::fmod(xx - x, 3) < 1 ? 0.85f : 1;
        c.At(xx, y) = Mix(c.At(xx, y), near * (shade * flute), 0.95f);
      }
    c.Rect(static_cast<int>(x - 3), 156, static_cast<int>(x + w + 3), 162, near * 0.8f);
  };
  column(40, 70, 14);
  column(88, 96, 14);  // broken
  column(150, 62, 14);
  column(196, 118, 12);
  c.Polygon({{30, 70}, {172, 50}, {174, 60}, {32, 80}}, near * 0.75f);
  c.Polygon({{40, 68}, {100, 38}, {164, 56}}, near * 0.9f);  // the tympanum
  c.Polygon({{52, 66}, {100, 44}, {150, 58}}, near * 0.6f);
  // A toppled drum and the trident relief on the pediment.
  c.Ellipse(120, 168, 16, 9, near * 0.7f);
  c.Ellipse(112, 168, 8, 9, near * 0.95f);
  c.Line(100, 60, 100, 46, 1.2f, Hex(0xd8c070));
  for (float dx : {-4.f, 0.f, 4.f}) c.Line(100 + dx, 48, 100 + dx, 44, 1.1f, Hex(0xd8c070));
  c.Line(96, 48, 104, 48, 1.1f, Hex(0xd8c070));
  // Seaweed swaying.
  Rng rng(9);
  for (int i = 0; i < 16; ++i) {
    float x = rng.Range(0, 232), h = rng.Range(20, 50), ph = rng.Range(0, 6);
    for (int k = 0; k < 12; ++k) {
      float t0 = k / 12.f, t1 = (k + 1) / 12.f;
      c.Line(x + std::sin(ph + t0 * 4) * 5 * t0, 200 - h * t0, x + std::sin(ph + t1 * 4) * 5 * t1, 200 - h * t1,
             2.4f - t0 * 1.5f, Hex(0x2a7030));
    }
  }
  // A school of small fish streaming over the ruins, and two big ones nearer.
  for (int i = 0; i < 22; ++i) {
    float t = rng.Uniform();
    float fx = 30 + t * 180 + rng.Range(-10, 10), fy = 110 - t * 70 + std::sin(t * 7) * 8 + rng.Range(-8, 8);
    Rgb f = Mix(Hex(0xc0d8e0), Hex(0x88a8c0), rng.Uniform());
    c.Ellipse(fx, fy, 3.4f, 1.5f, f);
    c.Polygon({{fx - 3, fy}, {fx - 6, fy - 2}, {fx - 6, fy + 2}}, f * 0.85f);
  }
  for (auto [fx, fy, k] : {std::tuple{178.f, 128.f, 1.f}, {60, 40, 0.8f}}) {
    const Rgb f = Hex(0xf0a030);
    c.Ellipse(fx, fy, 9 * k, 4.5f * k, f);
    c.Polygon({{fx - 8 * k, fy}, {fx - 15 * k, fy - 5 * k}, {fx - 15 * k, fy + 5 * k}}, f * 0.85f);
    c.Polygon({{fx - 2 * k, fy - 4 * k}, {fx + 3 * k, fy - 8 * k}, {fx + 4 * k, fy - 4 * k}}, f * 0.85f);
    c.Line(fx - 1 * k, fy - 4 * k, fx - 1 * k, fy + 4 * k, 1.3f, Rgb{1, 1, 1}, 0.8f);
    c.Line(fx + 3 * k, fy - 3.6f * k, fx + 3 * k, fy + 3.6f * k, 1.0f, Rgb{1, 1, 1}, 0.8f);
    c.Ellipse(fx + 5.5f * k, fy - 1, 1.2f, 1.1f, Rgb{0.05f, 0.05f, 0.1f});
  }
  return c;
}

// 6: Poseidon's trident, pixel art on a field of waves.
Canvas DrawTrident(const Context&) {
  Canvas s(74, 104);
  for (int y = 0; y < 104; ++y)
    for (int x = 0; x < 74; ++x) {
      float wave = std::sin(x * 0.35f + (y / 8) * 1.7f) * 1.5f;
      bool crest = static_cast<int>(y + wave) % 8 == 0;
      s.At(x, y) = Mix(Hex(0x102050), Hex(0x0a1030), y / 104.f);
      if (crest) s.At(x, y) = Hex(0x2a4a8a);
    }
  const Rgb gold = Hex(0xf0c040), light = Hex(0xfff0a0), dark = Hex(0x986010);
  auto bar = [&](float x0, float y0, float x1, float y1, float w) {
    s.Line(x0, y0, x1, y1, w, dark);
    s.Line(x0 - w * 0.15f, y0, x1 - w * 0.15f, y1, w * 0.7f, gold);
    s.Line(x0 - w * 0.3f, y0, x1 - w * 0.3f, y1, w * 0.25f, light);
  };
  const float cx = 37;
  bar(cx, 30, cx, 100, 4);  // the shaft
  bar(cx, 8, cx, 34, 4);    // the middle prong
  bar(cx - 16, 12, cx - 16, 28, 3.5f);
  bar(cx + 16, 12, cx + 16, 28, 3.5f);
  bar(cx - 17, 28, cx + 17, 30, 4);  // the crossbar, curved a little
  s.Polygon({{cx - 4, 10}, {cx, 0}, {cx + 4, 10}}, gold);
  s.Polygon({{cx - 19, 14}, {cx - 16, 4}, {cx - 13, 14}}, gold);
  s.Polygon({{cx + 13, 14}, {cx + 16, 4}, {cx + 19, 14}}, gold);
  // Barbs.
  s.Polygon({{cx - 19, 14}, {cx - 22, 18}, {cx - 18, 17}}, dark);
  s.Polygon({{cx + 19, 14}, {cx + 22, 18}, {cx + 18, 17}}, dark);
  // The grip: a wrapped band, and a jewel at the crossing.
  for (int y = 56; y < 76; y += 3) s.Line(cx - 3, static_cast<float>(y), cx + 3, y + 2.f, 1.2f, Hex(0x702010));
  s.Ellipse(cx, 30, 3.2f, 2.8f, Hex(0x20c0c0));
  s.Ellipse(cx - 1, 29, 1, 0.9f, Hex(0xc0ffff));
  // Bubbles.
  for (auto [x, y] : {std::pair{12.f, 60.f}, {15, 48}, {10, 38}, {60, 70}, {63, 58}, {58, 84}}) {
    s.Ellipse(x, y, 1.8f, 1.6f, Hex(0x80a0e0), 0.9f);
    s.Blend(static_cast<int>(x - 1), static_cast<int>(y - 1), Rgb{1, 1, 1}, 1);
  }
  Posterise(s, {Hex(0x0a1030), Hex(0x102050), Hex(0x0e1840), Hex(0x2a4a8a), Hex(0x80a0e0), Rgb{1, 1, 1}, gold, light,
                dark, Hex(0xc89028), Hex(0x702010), Hex(0x20c0c0), Hex(0xc0ffff), Hex(0x604010)});
  return s.Scaled(2, 2);
}

}  // namespace pictures
