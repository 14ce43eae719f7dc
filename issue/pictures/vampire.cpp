// The pictures of the vampire feature.
#include <cmath>

#include "catalogue.h"
#include "noise.h"
#include "scenery.h"

namespace pictures {
namespace {

using Points = std::vector<std::pair<float, float>>;

// A bat in flight, wings spread, centred on (cx, cy), span 2·s.
void BatSilhouette(Canvas& c, float cx, float cy, float s, Rgb colour, float flap = 0) {
  Points wing = {{0.1f, -0.1f},  {0.35f, -0.35f - flap}, {0.62f, -0.42f - flap}, {1.0f, -0.3f - flap}, {0.84f, -0.05f},
                 {0.72f, 0.05f}, {0.56f, -0.02f},        {0.44f, 0.1f},          {0.3f, 0.02f},        {0.16f, 0.16f}};
  for (int side = -1; side <= 1; side += 2) {
    Points p;
    for (auto [x, y] : wing) p.push_back({cx + side * x * s, cy + y * s / kTall});
    c.Polygon(p, colour);
  }
  c.Ellipse(cx, cy, 0.13f * s, 0.22f * s / kTall, colour);
  c.Ellipse(cx, cy - 0.2f * s / kTall, 0.09f * s, 0.09f * s / kTall, colour);
  c.Polygon({{cx - 0.09f * s, cy - 0.22f * s / kTall},
             {cx - 0.07f * s, cy - 0.38f * s / kTall},
             {cx - 0.01f * s, cy - 0.26f * s / kTall}},
            colour);
  c.Polygon({{cx + 0.09f * s, cy - 0.22f * s / kTall},
             {cx + 0.07f * s, cy - 0.38f * s / kTall},
             {cx + 0.01f * s, cy - 0.26f * s / kTall}},
            colour);
}

// A candle flame: blue foot, white core, orange rim, with its glow.
void Flame(Canvas& c, float x, float y, float h) {
  Glow(c, x, y, h * 5, Hex(0xff8a30), 0.55f);
  c.Cover(
      [&](float px, float py) {
        float t = (y - py) / h;  // 0 at the wick, 1 at the tip
        if (t < -0.25f || t > 1) return 0.f;
        float w = h * 0.28f * std::sqrt(std::max(0.f, 1 - t)) * (t < 0 ? 1 + t * 3 : 1);
        return std::fabs(px - x) < w ? 1.f : 0.f;
      },
      Hex(0xff9a30), static_cast<int>(x - h), static_cast<int>(y - h - 1), static_cast<int>(x + h),
      static_cast<int>(y + h * 0.3f + 1));
  c.Ellipse(x, y - h * 0.3f, h * 0.13f, h * 0.32f, Hex(0xfff8d0));
  c.Ellipse(x, y + h * 0.05f, h * 0.1f, h * 0.08f, Hex(0x5060ff), 0.7f);
}

// A wax candle: a shaded cylinder with drips, top at (cx, top).
void Candle(Canvas& c, float cx, float top, float w, float bottom) {
  for (int y = static_cast<int>(top); y < bottom; ++y)
    for (int x = static_cast<int>(cx - w / 2); x < cx + w / 2; ++x) {
      float u = (x + 0.5f - (cx - w / 2)) / w;
      float shade = 0.35f + 0.75f * std::pow(std::sin(u * kPi), 0.6f) * (1.1f - u * 0.6f);
      c.At(x, y) = Hex(0xe8dcc0) * shade;
    }
  Rng rng(static_cast<uint32_t>(cx * 7 + top));
  for (int i = 0; i < 4; ++i) {
    float x = cx + rng.Range(-w / 2, w / 2), len = rng.Range(4, 16);
    c.Line(x, top, x, top + len, rng.Range(1.5f, 2.5f), Hex(0xf4ead0));
    c.Ellipse(x, top + len, 1.3f, 1.3f, Hex(0xf4ead0));
  }
  c.Ellipse(cx, top, w / 2, w / 7, Hex(0xd8ccb0));
  c.Line(cx, top, cx, top - 4, 1, Hex(0x201008));
}

}  // namespace

// 9: a castle on a crag under the full moon.
Canvas DrawCastle(const Context&) {
  Canvas c(166, 208);
  SkyGradient(c, {Hex(0x05040e), Hex(0x141436), Hex(0x2c2a5a), Hex(0x504a78)});
  Stars(c, 120, 91, 160);
  Moon(c, 104, 58, 34, Hex(0xfff4d8), 4);
  // Drifting clouds across the moon.
  for (int y = 30; y < 110; ++y)
    for (int x = 0; x < 166; ++x) {
      float n = Fbm(x / 50.f, y / 9.f, 5, 66);
      c.At(x, y) = Mix(c.At(x, y), Hex(0x2a2848), Smooth(0.25f, 0.7f, n) * 0.85f);
    }
  const Rgb black = Hex(0x07060c);
  // The crag.
  c.Cover(
      [&](float x, float y) {
        float top = 140 + 10 * std::fabs(x - 70) / 30 + 14 * Fbm(x / 20, 2, 5, 7);
        if (x > 112) top += (x - 112) * 1.6f;
        return y > top ? 1.f : 0.f;
      },
      black, 0, 100, 166, 208);
  // The castle: keep, towers with cones, walls with crenellations.
  auto tower = [&](float x, float w, float top, float base, float roof) {
    c.Rect(static_cast<int>(x), static_cast<int>(top), static_cast<int>(x + w), static_cast<int>(base), black);
    c.Polygon({{x - 2, top + 1}, {x + w / 2, top - roof}, {x + w + 2, top + 1}}, black);
    c.Line(x + w / 2, top - roof, x + w / 2, top - roof - 5, 0.8f, black);
  };
  tower(38, 16, 96, 150, 26);
  tower(62, 24, 80, 150, 34);
  tower(92, 12, 104, 150, 20);
  c.Rect(30, 118, 108, 150, black);
  for (int x = 30; x < 108; x += 5) c.Rect(x, 115, x + 3, 118, black);
  // Lit windows.
  for (auto [x, y] : {std::pair{70, 100}, {76, 100}, {44, 112}, {96, 118}, {73, 124}, {52, 130}}) {
    c.Rect(x, y, x + 2, y + 4, Hex(0xffc860));
    Glow(c, x + 1.f, y + 2.f, 6, Hex(0x604010), 0.5f);
  }
  BatSilhouette(c, 96, 48, 9, black, 0.1f);
  BatSilhouette(c, 126, 76, 6, black, -0.1f);
  BatSilhouette(c, 22, 40, 5, black, 0.05f);
  return c;
}

// 10: a bat, pixel art.
Canvas DrawBat(const Context&) {
  Canvas s(81, 104);
  SkyGradient(s, {Hex(0x1a0a2a), Hex(0x3a1446), Hex(0x1a0a2a)});
  Moon(s, 40, 46, 30, Hex(0xe8e0f0), 12);
  const Rgb body = Hex(0x201018), membrane = Hex(0x3a2030), bone = Hex(0x140810);
  // The wing membranes stretched between finger bones.
  for (int side = -1; side <= 1; side += 2) {
    auto X = [&](float u) { return 40.5f + side * u; };
    Points wing = {{X(4), 40},  {X(14), 28}, {X(28), 22}, {X(39), 30}, {X(36), 44},
                   {X(30), 41}, {X(25), 50}, {X(19), 46}, {X(13), 56}, {X(6), 52}};
    s.Polygon(wing, membrane);
    for (auto [fx, fy] : {std::pair{39.f, 30.f}, {36, 44}, {25, 50}, {13, 56}}) s.Line(X(10), 36, X(fx), fy, 1, bone);
    s.Line(X(4), 40, X(14), 28, 1.4f, bone);
    s.Line(X(14), 28, X(28), 22, 1.2f, bone);
    s.Line(X(28), 22, X(39), 30, 1.0f, bone);
  }
  s.Ellipse(40.5f, 46, 6, 10, body);
  s.Ellipse(40.5f, 33, 5, 5, body);
  s.Polygon({{36, 31}, {35, 22}, {39.5f, 29}}, body);
  s.Polygon({{45, 31}, {46, 22}, {41.5f, 29}}, body);
  s.Rect(37, 32, 39, 34, Hex(0xff2020));
  s.Rect(42, 32, 44, 34, Hex(0xff2020));
  s.Rect(38, 37, 39, 39, Rgb{1, 1, 1});
  s.Rect(42, 37, 43, 39, Rgb{1, 1, 1});
  // Fur highlights from the moon behind.
  s.Line(36, 40, 36, 52, 1, Hex(0x503040));
  Stars(s, 40, 5, 104, 0.9f);
  Posterise(s, {Hex(0x1a0a2a), Hex(0x2a0e3a), Hex(0x3a1446), Hex(0x5a2a66), Hex(0x8a6a9a), Hex(0xb8b0c8), Hex(0xe8e0f0),
                Hex(0xc8c0d8), body, membrane, bone, Hex(0x503040), Hex(0xff2020), Rgb{1, 1, 1}, Hex(0x9890b0)});
  return s.Scaled(2, 2);
}

// 11: the crypt: a coffin between two candles under a vault of stone.
Canvas DrawCrypt(const Context&) {
  Canvas c(232, 208);
  // Stone blocks of the back wall and the vault.
  for (int y = 0; y < 208; ++y)
    for (int x = 0; x < 232; ++x) {
      int row = y / 14;
      int off = (row % 2) * 14;
      bool joint = y % 14 == 0 || (x + off) % 28 == 0;
      float n = 0.75f + 0.25f * Noise(x / 4.f, y / 4.f, 3) + 0.1f * Noise((x + off) / 28, row, 4);
      Rgb stone = Hex(0x5a5248) * n;
      if (joint) stone = stone * 0.5f;
      if (y > 150) {  // the floor: flags in perspective
        float d = (y - 150) / 58.f;
        float u = (x - 116) / (0.4f + d);
        bool fl = std::fmod(std::fabs(u) + 1000, 40) < 2 || std::fmod(d * 6, 1) < 0.06f;
        stone = Hex(0x4a443c) * (0.8f + 0.2f * Noise(x / 5.f, y / 3.f, 8)) * (fl ? 0.6f : 1);
      }
      c.At(x, y) = stone;
    }
  // The arch of the alcove, black within.
  c.Cover(
      [&](float x, float y) {
        float dx = (x - 116) / 70, dy = (y - 70) * kTall / 70;
        return (y > 70 && std::fabs(dx) < 1 && y < 152) || dx * dx + dy * dy < 1 ? 1.f : 0.f;
      },
      Hex(0x120e0c), 40, 0, 192, 152);
  // The coffin: lid seen from the foot, six-sided.
  const Rgb wood = Hex(0x4a2214);
  Points lid = {{116, 78}, {140, 92}, {134, 176}, {98, 176}, {92, 92}};
  c.Polygon({{92, 92}, {116, 78}, {140, 92}, {140, 100}, {134, 184}, {98, 184}, {92, 100}}, Hex(0x2a120a));
  c.Polygon(lid, wood);
  c.Line(116, 86, 116, 166, 3, Hex(0xc8a040));  // the cross
  c.Line(106, 106, 126, 106, 3, Hex(0xc8a040));
  c.Line(98, 176, 134, 176, 1, Hex(0x7a4a30));
  // Candles either side, their light warming the stone.
  for (float cx : {58.f, 174.f}) {
    c.Rect(static_cast<int>(cx) - 8, 170, static_cast<int>(cx) + 8, 176, Hex(0x806030));
    Candle(c, cx, 120, 10, 170);
  }
  for (int y = 0; y < 208; ++y)
    for (int x = 0; x < 232; ++x) {
      float l = 0;
      for (float cx : {58.f, 174.f}) {
        float dx = (x - cx) / 120, dy = (y - 112) * kTall / 120;
        l += 1 / (1 + 9 * (dx * dx + dy * dy));
      }
      c.At(x, y) = c.At(x, y) * (Hex(0x201820) + Hex(0xffa050) * (l * 1.1f));
    }
  for (float cx : {58.f, 174.f}) Flame(c, cx, 114, 10);
  // Cobwebs in the corners.
  for (int k = 0; k < 6; ++k) {
    float a = k * kPi / 10;
    c.Line(0, 0, std::cos(a) * 40, std::sin(a) * 40, 0.6f, Hex(0xb0a8a0), 0.5f);
    c.Line(232, 0, 232 - std::cos(a) * 36, std::sin(a) * 36, 0.6f, Hex(0xb0a8a0), 0.5f);
  }
  for (int r = 10; r < 40; r += 8)
    for (int k = 0; k < 5; ++k) {
      float a0 = k * kPi / 10, a1 = (k + 1) * kPi / 10;
      c.Line(std::cos(a0) * r, std::sin(a0) * r, std::cos(a1) * r, std::sin(a1) * r, 0.6f, Hex(0xb0a8a0), 0.5f);
    }
  return c;
}

// 12: still life with garlic, a stake and a mirror on a table by candlelight.
Canvas DrawStillLife(const Context&) {
  Canvas c(232, 192);
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 232; ++x) {
      if (y < 120) {
        c.At(x, y) = Mix(Hex(0x1a1016), Hex(0x2a1a18), Noise(x / 30.f, y / 30.f, 1) * 0.5f + 0.5f);
      } else {  // the table top, grain running across
        float grain = std::sin(y * 0.9f + Fbm(x / 40.f, y / 8.f, 4, 2) * 6) * 0.5f + 0.5f;
        c.At(x, y) = Mix(Hex(0x5a2e14), Hex(0x3a1a0a), grain * 0.6f) * (0.8f + (y - 120) / 360.f);
      }
    }
  // The hand mirror, leaning back: gilt frame, glass showing only the empty room.
  c.Ellipse(160, 78, 40, 52 / kTall * 1.25f, Hex(0xa07018));
  c.Ellipse(160, 78, 35, 46 / kTall * 1.25f, Hex(0x604010));
  for (int y = 20; y < 130; ++y)
    for (int x = 120; x < 200; ++x) {
      float dx = (x - 160) / 32.f, dy = (y - 78) / (44 / kTall * 1.25f);
      if (dx * dx + dy * dy > 1) continue;
      float sheen = Smooth(0.3f, 0, std::fabs(dx + dy * 0.6f + 0.3f)) * 0.35f;
      c.At(x, y) = Mix(Hex(0x283038), Hex(0x48505a), Clamp01(-dy * 0.5f + 0.5f)) + Rgb{1, 1, 1} * sheen;
    }
  c.Polygon({{150, 128}, {170, 128}, {176, 168}, {144, 168}}, Hex(0x906010));  // handle on the table
  // The stake, lying aslant: sharpened end toward the viewer.
  c.Polygon({{20, 150}, {150, 128}, {154, 138}, {26, 162}}, Hex(0x8a6a40));
  c.Polygon({{150, 128}, {182, 136}, {154, 138}}, Hex(0xc8a070));
  c.Line(24, 152, 150, 130, 1.2f, Hex(0xb89060));
  c.Line(26, 160, 154, 137, 1.2f, Hex(0x5a3a20));
  // Garlic bulbs: lobed, pale, with purple streaks, and a loose clove.
  auto bulb = [&](float cx, float cy, float r) {
    const float ry = r * 0.86f / kTall;
    // Papery skin: a round body, shaded to the lower right, cloves marked by curved seams.
    for (int y = static_cast<int>(cy - ry) - 1; y <= cy + ry + 1; ++y)
      for (int x = static_cast<int>(cx - r) - 1; x <= cx + r + 1; ++x) {
        if (!c.Inside(x, y)) continue;
        float dx = (x + 0.5f - cx) / r, dy = (y + 0.5f - cy) / ry;
        // Flattened at the base, drawn to a point at the top.
        float squeeze = dy < 0 ? 1 + dy * dy * 0.6f : 1;
        float d2 = dx * dx * squeeze * squeeze + dy * dy;
        if (d2 > 1) continue;
        float nz = std::sqrt(1 - d2);
        float l = Clamp01(-0.5f * dx - 0.45f * dy + 0.75f * nz);
        float seam = std::fabs(std::sin((dx / std::sqrt(std::max(0.05f, 1 - dy * dy))) * 5.5f));
        Rgb skin = Mix(Hex(0xb8b0b4), Hex(0xfcfaf4), l) * (0.85f + 0.15f * Smooth(0, 0.25f, seam));
        if (seam < 0.12f && dy > -0.6f) skin = Mix(skin, Hex(0x9a7a9a), 0.35f);
        c.At(x, y) = Mix(c.At(x, y), skin, Clamp01((1 - d2) * 25));
      }
    c.Polygon({{cx - 2.5f, cy - ry + 3},
               {cx - 1, cy - ry - r * 0.45f},
               {cx + 1, cy - ry - r * 0.45f},
               {cx + 2.5f, cy - ry + 3}},
              Hex(0xe8dcc4));
    for (int k = -3; k <= 3; ++k) c.Line(cx + k, cy + ry - 1, cx + k * 1.6f, cy + ry + 3, 0.7f, Hex(0xc8b898));
  };
  bulb(52, 126, 26);
  bulb(92, 138, 20);
  c.Ellipse(118, 160, 7, 4, Hex(0xe8e0d0));
  Candle(c, 14, 78, 12, 124);
  // Candlelight from the stub of a candle at the back on the left.
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 232; ++x) {
      float dx = (x - 14) / 260.f, dy = (y - 60) / 260.f;
      float l = 1.3f / (1 + 6 * (dx * dx + dy * dy));
      c.At(x, y) = c.At(x, y) * (Hex(0x302830) + Hex(0xffe0b0) * l);
    }
  Flame(c, 14, 72, 10);
  return c;
}

// 13: a wolf howling at the moon, a silhouette on a hill.
Canvas DrawWolf(const Context&) {
  Canvas c(162, 192);
  SkyGradient(c, {Hex(0x06081a), Hex(0x1a2248), Hex(0x3a4a78), Hex(0x6878a0)});
  Stars(c, 90, 13, 140);
  Moon(c, 98, 56, 38, Hex(0xfffae8), 21);
  const Rgb black = Hex(0x05060c);
  c.Cover(
      [&](float x, float y) {
        float top = 150 - 22 * std::exp(-std::pow((x - 60) / 50, 2)) + 4 * Fbm(x / 16, 0, 4, 3);
        return y > top ? 1.f : 0.f;
      },
      black, 0, 100, 162, 192);
  // The wolf sitting, facing right, head thrown back and jaws open to the moon. Drawn in a
  // box of 100 × 120 units.
  const Points design = {{5, 112},  {12, 104}, {20, 100}, {26, 96},  {28, 88},  {30, 76}, {34, 64}, {40, 54},
                         {46, 46},  {50, 38},  {54, 30},  {57, 24},  {56, 18},  {58, 9},  {62, 16}, {66, 15},
                         {72, 11},  {80, 5},   {88, 0},   {90, 2},   {84, 7},   {87, 10}, {78, 15}, {76, 19},
                         {74, 23},  {72, 28},  {70, 36},  {70, 46},  {72, 56},  {72, 66}, {73, 80}, {74, 96},
                         {76, 110}, {81, 114}, {72, 115}, {68, 112}, {66, 96},  {64, 84}, {60, 90}, {56, 100},
                         {60, 110}, {65, 115}, {40, 116}, {30, 115}, {20, 116}, {5, 116}};
  Points wolf;
  for (auto [x, y] : design) wolf.push_back({14 + x * 1.1f, 42 + y * 0.86f});
  c.Polygon(wolf, black);
  // Ragged fur along the neck and the back.
  Rng rng(4);
  for (int i = 0; i < 40; ++i) {
    float t = rng.Uniform();
    float x = 14 + (34 + t * 22) * 1.1f, y = 42 + (64 - t * 40) * 0.86f;
    c.Line(x, y, x - rng.Range(1.5f, 3.5f), y + rng.Range(-1, 2), 1, black);
  }
  // A pine or two on the hill.
  for (auto [x, h] : {std::pair{130.f, 40.f}, {146, 30}, {12, 26}}) {
    for (int k = 0; k < 5; ++k) {
      float y = 150 - h + k * h / 6, w = 3 + k * h / 14;
      c.Polygon({{x - w, y + h / 4}, {x, y}, {x + w, y + h / 4}}, black);
    }
    c.Rect(static_cast<int>(x) - 1, static_cast<int>(150 - h / 4), static_cast<int>(x) + 1, 160, black);
  }
  return c;
}

// 14: the count in his cape, a silhouette against a blood-red sky.
Canvas DrawCount(const Context&) {
  Canvas c(170, 208);
  SkyGradient(c, {Hex(0x1a0204), Hex(0x600810), Hex(0xc01810), Hex(0xff6a20), Hex(0xffc060)}, 0, 190);
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 170; ++x) {
      float n = Fbm(x / 60.f, y / 10.f, 5, 88);
      c.At(x, y) = Mix(c.At(x, y), Hex(0x200406), Smooth(0.1f, 0.6f, n) * 0.7f);
    }
  Glow(c, 85, 180, 120, Hex(0x602000), 0.6f);
  const Rgb black = Hex(0x060204);
  // Far castle on the horizon.
  c.Rect(0, 186, 170, 208, black);
  c.Rect(10, 168, 22, 190, black);
  c.Polygon({{8, 169}, {16, 154}, {24, 169}}, black);
  c.Rect(140, 172, 150, 190, black);
  c.Polygon({{138, 173}, {145, 160}, {152, 173}}, black);
  // The cape spread wide by raised arms, like a bat's wings: from the shoulders out to the
  // hands, then down in scallops to the feet. Its dark lining shows between the arms.
  const float hem[][2] = {{8, 30}, {12, 56}, {18, 82}, {26, 108}, {36, 132}, {48, 156}, {60, 180}, {70, 204}};
  constexpr int kHem = 8;
  auto outline = [&](float inset) {
    Points p = {{72, 62}, {50, 50 + inset}, {28, 40 + inset}, {8 + inset * 1.6f, 30 + inset}};
    Points left;
    for (int k = 0; k + 1 < kHem; ++k)
      for (int j = 0; j < 6; ++j) {
        float t = j / 6.f, bow = std::sin(t * kPi) * 6;
        float x0 = hem[k][0] + inset * 1.6f, x1 = hem[k + 1][0] + inset * 1.6f;
        left.push_back({x0 + (x1 - x0) * t + bow * 0.9f, hem[k][1] + (hem[k + 1][1] - hem[k][1]) * t - bow * 0.4f});
      }
    left.push_back({hem[kHem - 1][0] + inset, hem[kHem - 1][1]});
    p.insert(p.end(), left.begin(), left.end());
    for (auto it = left.rbegin(); it != left.rend(); ++it) p.push_back({170 - it->first, it->second});
    p.insert(p.end(), {{162 - inset * 1.6f, 30 + inset}, {142, 40 + inset}, {120, 50 + inset}, {98, 62}});
    return p;
  };
  c.Polygon(outline(0), black);
  Points lining = outline(7);
  for (auto& [x, y] : lining) y = std::max(y, 40.f);
  c.Polygon(lining, Hex(0x300408));
  // Folds of the lining, from the hands down to the points of the hem.
  for (int k = 1; k < kHem - 1; k += 2) {
    c.Line(16, 40, hem[k][0] + 14, hem[k][1] - 2, 1.2f, Hex(0x4a0a10), 0.8f);
    c.Line(154, 40, 156 - hem[k][0], hem[k][1] - 2, 1.2f, Hex(0x4a0a10), 0.8f);
  }
  // Claws at the cape's tips.
  for (int k = -1; k <= 1; ++k) {
    c.Line(8, 30, 2 + k * 3.f, 24 - std::abs(k) * 1.f, 1.2f, black);
    c.Line(162, 30, 168 + k * 3.f, 24 - std::abs(k) * 1.f, 1.2f, black);
  }
  // The body in its black suit, the white shirt front and the medallion.
  c.Polygon({{72, 60}, {98, 60}, {96, 204}, {74, 204}}, black);
  c.Polygon({{80, 62}, {90, 62}, {85, 80}}, Hex(0xd8d0d0));
  c.Line(85, 62, 85, 78, 1, Hex(0x200000), 0.7f);
  c.Ellipse(85, 86, 3, 3 / kTall, Hex(0xe0b040));
  c.Ellipse(85, 86, 1.4f, 1.4f / kTall, Hex(0xc02020));
  // The high collar, lined in red, standing behind the head.
  c.Polygon({{68, 64}, {58, 30}, {66, 28}, {82, 52}}, black);
  c.Polygon({{102, 64}, {112, 30}, {104, 28}, {88, 52}}, black);
  c.Polygon({{70, 58}, {62, 33}, {66, 32}, {79, 52}}, Hex(0x500810));
  c.Polygon({{100, 58}, {108, 33}, {104, 32}, {91, 52}}, Hex(0x500810));
  c.Ellipse(85, 40, 8, 10 / kTall, black);  // head, the chin a little pointed
  c.Polygon({{79, 44}, {85, 52}, {91, 44}}, black);
  c.Rect(81, 40, 84, 42, Hex(0xff3020));  // eyes
  c.Rect(86, 40, 89, 42, Hex(0xff3020));
  BatSilhouette(c, 40, 28, 10, black, 0.1f);
  BatSilhouette(c, 136, 22, 7, black, -0.05f);
  return c;
}

// 15: a gothic window, moonlight falling through it onto the floor.
Canvas DrawGothicWindow(const Context&) {
  Canvas c(232, 208);
  const float floor_y = 156;
  for (int y = 0; y < 208; ++y)
    for (int x = 0; x < 232; ++x) {
      float n = 0.8f + 0.2f * Noise(x / 5.f, y / 5.f, 2);
      if (y < floor_y) {
        bool joint = y % 12 == 0 || (x + (y / 12 % 2) * 10) % 20 == 0;
        c.At(x, y) = Hex(0x24222e) * n * (joint ? 0.7f : 1);
      } else {  // flagstones running away from the viewer
        float d = (y - floor_y) / (208 - floor_y);
        float u = (x - 116) / (0.35f + d);
        bool joint = std::fmod(std::fabs(u) + 1000, 46) < 1.5f || std::fmod(d * d * 7 + 0.3f, 1) < 0.07f;
        c.At(x, y) = Hex(0x1e1c24) * n * (joint ? 0.6f : 1) * (0.7f + 0.3f * d);
      }
    }
  c.Rect(0, static_cast<int>(floor_y) - 2, 232, static_cast<int>(floor_y), Hex(0x121018));
  // The window: a pointed arch holding two lancets and a rose of six petals above them.
  const float cx = 76, top = 10, bottom = 132, half = 42;
  auto arch = [&](float x, float y, float ccx, float hw, float t, float b) {
    if (y > b || std::fabs(x - ccx) > hw) return false;
    float spring = t + hw * 1.2f;  // where the curves start
    if (y >= spring) return true;
    // Two arcs of radius 2·hw meeting at the point.
    float r = 2 * hw;
    float dl = std::hypot(x - (ccx - hw), (y - spring) * kTall * 0.8f);
    float dr = std::hypot(x - (ccx + hw), (y - spring) * kTall * 0.8f);
    return dl < r && dr < r;
  };
  const float rose_y = top + 40, rose_r = 17;
  // 0 wall, 1 stone of the tracery, 2 glass.
  auto glass = [&](float x, float y) {
    if (!arch(x, y, cx, half, top, bottom)) return 0;
    if (!arch(x, y, cx, half - 4, top + 5, bottom - 3)) return 1;
    bool l1 = arch(x, y, cx - 17, 13, top + 62, bottom - 4), l2 = arch(x, y, cx + 17, 13, top + 62, bottom - 4);
    float rx = x - cx, ry = (y - rose_y) * kTall;
    float rr = std::hypot(rx, ry), a = std::atan2(ry, rx);
    bool rose =
        rr < rose_r && (rr < 5 || std::cos(a * 6) > 0.15f - (rose_r - rr) / rose_r * 0.3f) && !(rr > 5 && rr < 6.5f);
    return (l1 || l2 || rose) ? 2 : 1;
  };
  for (int y = 0; y < 208; ++y)
    for (int x = 0; x < 232; ++x) {
      int g = glass(x + 0.5f, y + 0.5f);
      if (g == 1) {  // the stone, lit from outside on its right-hand faces
        float edge = Noise(x / 3.f, y / 3.f, 5) * 0.1f;
        c.At(x, y) = Hex(0x46424e) * (0.85f + edge);
      }
      if (g == 2) {
        bool lead = (x % 8 == 0) || (y % 10 == 0);
        Rgb sky = Mix(Hex(0x2a3c78), Hex(0x7890c8), Clamp01((y - top) / 120.f));
        if (std::hypot(x - cx, (y - rose_y) * kTall) < rose_r) sky = Mix(Hex(0x5060a8), Hex(0xa0b0e0), 0.4f);
        c.At(x, y) = lead ? Hex(0x101018) : sky;
      }
    }
  Moon(c, cx + 17, top + 82, 7, Hex(0xfff8e0), 6);
  // The light falling in: the window's shape thrown across the floor, and the beam through the air.
  for (int y = 0; y < 208; ++y)
    for (int x = 0; x < 232; ++x) {
      // Trace back along the light to the window plane.
      float wx = cx + (x - cx - 80 - (y - floor_y) * 0.8f) * 0.9f, wy = bottom - (y - floor_y) * 2.4f;
      if (y > floor_y && glass(wx, wy) == 2 && !((static_cast<int>(wx) % 8 == 0) || (static_cast<int>(wy) % 10 == 0)))
        c.At(x, y) = c.At(x, y) + Hex(0x8090c0) * 0.6f;
      float t = Clamp01((x - cx) / 120.f);
      float beam_top = top + 20 + t * 120, beam_bottom = bottom + t * 60;
      if (x > cx - half + 8 && y > beam_top && y < beam_bottom && x < 215) {
        float dust = 0.09f + 0.06f * Noise(x / 6.f, y / 6.f, 7);
        c.At(x, y) = c.At(x, y) + Hex(0x6070a0) * (dust * Smooth(215, 110, x));
      }
    }
  Rng rng(17);
  for (int i = 0; i < 40; ++i) {
    float x = rng.Range(80, 200), y = rng.Range(40, 180);
    c.Blend(static_cast<int>(x), static_cast<int>(y), Hex(0xd0d8ff), rng.Range(0.3f, 0.8f));
  }
  return c;
}

// 16: a burning candle in its brass stick.
Canvas DrawCandle(const Context&) {
  Canvas c(146, 192);
  SkyGradient(c, {Hex(0x0a0608), Hex(0x1a1010), Hex(0x0a0608)});
  Glow(c, 73, 50, 150, Hex(0x603010), 0.9f);
  // Brass holder: dish and stem.
  for (int y = 150; y < 192; ++y)
    for (int x = 0; x < 146; ++x) {
      float w = y < 160 ? 46 : y < 168 ? 14 : y < 182 ? 10 + (y - 168) : 40;
      float u = (x - 73) / w;
      if (std::fabs(u) > 1) continue;
      float shade = 0.35f + 0.8f * std::pow(1 - u * u, 0.5f) * (1 - u * 0.4f);
      float spec = std::pow(Clamp01(1 - std::fabs(u + 0.35f) * 5), 3);
      c.At(x, y) = Hex(0xa07a30) * shade + Hex(0xfff0c0) * (spec * 0.6f);
    }
  Candle(c, 73, 66, 26, 152);
  Flame(c, 73, 60, 30);
  // A thin curl of smoke above.
  for (int k = 0; k < 30; ++k) {
    float t0 = k / 30.f, t1 = (k + 1) / 30.f;
    c.Line(73 + std::sin(t0 * 9) * 5 * t0, 26 - t0 * 26, 73 + std::sin(t1 * 9) * 5 * t1, 26 - t1 * 26, 1.2f,
           Hex(0x807070), 0.35f * (1 - t0));
  }
  return c;
}

}  // namespace pictures
