// The pictures of the shorter articles: the desk of the miscellany column, the ray-tracing
// article's scene and diagram, and the village of the vampire story.
#include <cmath>

#include "catalogue.h"
#include "noise.h"
#include "raytrace.h"
#include "scenery.h"

namespace pictures {

// 17: a cluttered desk with a 486, its screen showing a menu, floppies and a mug. Pixel art
// drawn at half size.
Canvas DrawDesk(const Context&) {
  Canvas s(80, 104);
  const Rgb wall = Hex(0x3a5a6a), wall_dark = Hex(0x2a4250), beige = Hex(0xd8cca8), beige_dark = Hex(0xa89c7c),
            beige_light = Hex(0xf0e8cc), black = Hex(0x101014), wood = Hex(0x8a5a30), wood_dark = Hex(0x5a3418),
            blue = Hex(0x2030a0), cyan = Hex(0x40c0c0), grey = Hex(0xa8a8a8), white = Hex(0xf0f0f0),
            red = Hex(0xc02820), green = Hex(0x30d040);
  s.Rect(0, 0, 80, 62, wall);
  for (int y = 0; y < 62; y += 4) s.Rect(0, y, 80, y + 1, wall_dark);  // panelling
  // A poster of a demo party on the wall.
  s.Rect(2, 4, 16, 24, black);
  s.Rect(3, 5, 15, 23, Hex(0x6020a0));
  s.Rect(4, 14, 14, 16, Hex(0xffa020));
  s.Rect(6, 8, 12, 12, Hex(0x20c0ff));
  // Desk.
  s.Rect(0, 62, 80, 66, wood);
  s.Rect(0, 66, 80, 104, wood_dark);
  s.Rect(6, 74, 40, 86, wood);
  s.Rect(20, 79, 26, 81, Hex(0xc0a060));  // drawer handle
  // The monitor.
  s.Rect(17, 12, 57, 46, beige_dark);
  s.Rect(18, 13, 56, 45, beige);
  s.Rect(18, 13, 56, 14, beige_light);
  s.Rect(21, 16, 53, 40, black);
  s.Rect(22, 17, 52, 39, blue);
  // The menu on screen: a title bar, rows of text, one row highlighted.
  s.Rect(22, 17, 52, 19, cyan);
  for (int x = 24; x < 44; x += 3) s.Rect(x, 17, x + 2, 18, black);
  // Menu rows as words of light pixels; the third row is the one selected.
  const char* rows[6] = {"111 1111 11", "11111 111", "1111 11 1111", "111 11111", "11 1111 111 1", "1111 111"};
  for (int row = 0; row < 6; ++row) {
    int y = 21 + row * 3;
    if (row == 2) s.Rect(24, y - 1, 50, y + 2, cyan);
    for (int k = 0; rows[row][k]; ++k)
      if (rows[row][k] == '1') s.Rect(26 + k * 2, y, 28 + k * 2, y + 1, row == 2 ? black : white);
  }
  s.Rect(22, 38, 52, 39, grey);
  s.Rect(48, 42, 52, 43, green);       // power light
  s.Rect(30, 46, 44, 48, beige_dark);  // stand
  // The case with its drives, turbo button and lights.
  s.Rect(12, 48, 62, 62, beige_dark);
  s.Rect(13, 49, 61, 61, beige);
  s.Rect(13, 49, 61, 50, beige_light);
  s.Rect(40, 51, 58, 54, beige_dark);  // 5¼-inch drive
  s.Rect(41, 52, 57, 53, black);
  s.Rect(44, 56, 56, 58, beige_dark);  // 3½-inch drive
  s.Rect(45, 57, 52, 58, black);
  s.Rect(16, 52, 18, 54, red);  // turbo
  s.Rect(20, 52, 21, 53, green);
  s.Rect(23, 52, 24, 53, Hex(0xffc020));
  // The badge on the front: "486" in digits of 3 × 5 pixels.
  const char* digits[3] = {"101101111001001", "111101111101111", "111100111101111"};
  for (int d = 0; d < 3; ++d)
    for (int k = 0; k < 15; ++k)
      if (digits[d][k] == '1') s.Rect(17 + d * 4 + k % 3, 55 + k / 3, 18 + d * 4 + k % 3, 56 + k / 3, Hex(0x4040c0));
  // Keyboard on the desk.
  s.Rect(8, 63, 58, 69, beige_dark);
  s.Rect(9, 63, 57, 68, beige);
  for (int y = 64; y < 68; y += 2)
    for (int x = 10; x < 56; x += 2) s.Rect(x, y, x + 1, y + 1, beige_light);
  // The mug, steaming.
  s.Rect(64, 52, 72, 63, white);
  s.Rect(64, 52, 72, 53, grey);
  s.Rect(65, 53, 71, 54, Hex(0x603818));
  s.Rect(72, 55, 75, 56, white);
  s.Rect(74, 56, 75, 60, white);
  s.Rect(72, 59, 75, 60, white);
  s.Rect(66, 57, 70, 59, red);
  for (int k = 0; k < 3; ++k) {
    s.Blend(66 + k * 2, 48 - k, grey, 0.8f);
    s.Blend(67 + k * 2, 46 - k, grey, 0.8f);
    s.Blend(66 + k * 2, 44 - k, grey, 0.8f);
  }
  // Floppies: a stack and strays, each with its metal shutter and label.
  auto floppy = [&](int x, int y, Rgb c) {
    s.Rect(x, y, x + 9, y + 9, c);
    s.Rect(x + 2, y, x + 7, y + 3, grey);
    s.Rect(x + 4, y + 1, x + 5, y + 2, black);
    s.Rect(x + 1, y + 5, x + 8, y + 9, white);
    s.Rect(x + 2, y + 6, x + 6, y + 7, blue);
  };
  floppy(62, 66, black);
  floppy(66, 72, blue);
  floppy(60, 80, red);
  floppy(70, 86, black);
  floppy(2, 88, Hex(0x208040));
  // A mouse and its cable.
  s.Rect(60, 64, 64, 69, grey);
  s.Rect(60, 64, 64, 65, white);
  s.Line(62, 64, 62, 61, 1, Hex(0x505050));
  Posterise(s, {wall,          wall_dark,     beige,         beige_dark,    beige_light,   black,
                wood,          wood_dark,     blue,          cyan,          grey,          white,
                red,           green,         Hex(0xffc020), Hex(0x4040c0), Hex(0x603818), Hex(0x6020a0),
                Hex(0xffa020), Hex(0x20c0ff), Hex(0xc0a060), Hex(0x208040), Hex(0x505050)});
  return s.Scaled(2, 2);
}

// Mirror spheres over a checkerboard under a blue sky: the picture every ray tracer draws first.
Scene MirrorSpheresScene() {
  Scene s;
  Material floor;
  floor.texture = [](Vec3 p) {
    bool odd = (static_cast<int>(std::floor(p.x)) + static_cast<int>(std::floor(p.z))) & 1;
    return odd ? Hex(0xd02020) : Hex(0xf0e8c8);
  };
  floor.reflect = 0.18f;
  s.Plane({0, 0, 0}, {0, 1, 0}, floor);
  Material mirror{Hex(0x202020), 0.88f, 1.2f, 80};
  s.Sphere({0, 1.2f, 6}, 1.2f, mirror);
  s.Sphere({-2.4f, 0.8f, 7.5f}, 0.8f, mirror);
  s.Sphere({2.3f, 0.9f, 4.8f}, 0.9f, Material{Hex(0x2050e0), 0.35f, 0.9f, 60});
  s.Sphere({-1.1f, 0.45f, 4.0f}, 0.45f, Material{Hex(0x30c040), 0.3f, 0.9f, 60});
  s.Sphere({1.0f, 0.35f, 3.6f}, 0.35f, Material{Hex(0xf0c020), 0.3f, 0.9f, 60});
  s.lights.push_back({{-6, 10, -2}, Rgb{0.95f, 0.95f, 0.9f}});
  s.ambient = Hex(0x40404a);
  s.sky = [](Vec3 d) { return Mix(Hex(0xc8e0ff), Hex(0x1840a0), Clamp01(d.y * 2.2f)); };
  return s;
}

// 18: the mirror spheres.
Canvas DrawMirrorSpheres(const Context&) {
  Canvas c(320, 192);
  Render(MirrorSpheresScene(), {{0, 2.2f, -1.5f}, {0, 0.9f, 6}, 55}, c, 3);
  return c;
}

// 19: how a ray tracer sees: a ray from the eye through one cell of the screen to the sphere,
// and a shadow ray from the hit point to the light.
Canvas DrawRayDiagram(const Context& ctx) {
  Canvas c(300, 208);
  const Rgb paper = Hex(0x0c2a5a), line = Hex(0x3a5a8a), ink = Hex(0xe8f0ff), yellow = Hex(0xffe040),
            orange = Hex(0xff8030);
  c.Shade(
      [&](float x, float y) {  // blueprint paper with its grid
        bool grid = std::fmod(x, 12) < 1 || std::fmod(y, 10) < 1;
        return grid ? Mix(paper, line, 0.6f) : paper;
      },
      1);
  PsfFont font = ctx.Font("Lat2-TerminusBold16.psf.gz");
  PsfFont small = ctx.Font("Lat2-Terminus12x6.psf.gz");
  // The eye.
  const float ex = 26, ey = 124;
  c.Polygon({{ex - 14, ey}, {ex, ey - 9}, {ex + 12, ey}, {ex, ey + 9}}, ink);
  c.Ellipse(ex + 2, ey, 6, 5, Hex(0x3080c0));
  c.Ellipse(ex + 2, ey, 3, 2.5f, Hex(0x000010));
  DrawTextCentred(c, font, 26, 140, "SZEM", ink);
  // The screen: a grid of pixels seen aslant.
  const float sx0 = 96, sx1 = 122;
  auto screen_y = [](float x, float t) { return 68 + t * 120 - (x - 96) * 0.5f; };
  for (int i = 0; i <= 8; ++i) {
    float t = i / 8.f;
    c.Line(sx0, screen_y(sx0, t), sx1, screen_y(sx1, t), 1, ink, 0.8f);
  }
  for (int j = 0; j <= 4; ++j) {
    float x = sx0 + (sx1 - sx0) * j / 4;
    c.Line(x, screen_y(x, 0), x, screen_y(x, 1), 1, ink, 0.8f);
  }
  DrawTextCentred(c, font, 110, 188, "KÉPERNYŐ", ink);
  const float bx = 226, by = 128, br = 44;
  {
    const float hx = bx + br * std::cos(0.75f * kPi) * 1.02f, hy = by - br * std::sin(0.75f * kPi) * 0.75f / kTall;
    const float cx0 = sx0 + (sx1 - sx0) / 4, cx1 = sx0 + (sx1 - sx0) / 2, xm = (cx0 + cx1) / 2;
    const float ym = ey + (hy - ey) * (xm - ex) / (hx - ex);
    const float t = std::floor((ym - screen_y(xm, 0)) / 120 * 8) / 8;
    c.Polygon({{cx0, screen_y(cx0, t)},
               {cx1, screen_y(cx1, t)},
               {cx1, screen_y(cx1, t + 1 / 8.f)},
               {cx0, screen_y(cx0, t + 1 / 8.f)}},
              orange, 0.9f);
  }
  // The sphere, shaded from the light above right.
  for (int y = static_cast<int>(by - br / kTall) - 1; y <= by + br / kTall + 1; ++y)
    for (int x = static_cast<int>(bx - br) - 1; x <= bx + br + 1; ++x) {
      float dx = (x + 0.5f - bx) / br, dy = (y + 0.5f - by) * kTall / br;
      float d2 = dx * dx + dy * dy;
      if (d2 > 1 || !c.Inside(x, y)) continue;
      float nz = std::sqrt(1 - d2);
      float l = Clamp01(0.45f * dx - 0.6f * dy + 0.66f * nz);
      float spec = std::pow(Clamp01(0.35f * dx - 0.5f * dy + 0.8f * nz), 40);
      c.At(x, y) = Mix(c.At(x, y), Hex(0x30a050) * (0.2f + 0.9f * l) + Rgb{1, 1, 1} * spec, Clamp01((1 - d2) * 30));
    }
  DrawTextCentred(c, font, 226, 178, "GÖMB", ink);
  // The light.
  const float lx = 272, ly = 22;
  for (int k = 0; k < 12; ++k) {
    float a = k * kPi / 6;
    c.Line(lx + std::cos(a) * 9, ly + std::sin(a) * 9 / kTall, lx + std::cos(a) * 15, ly + std::sin(a) * 15 / kTall,
           1.5f, yellow);
  }
  c.Ellipse(lx, ly, 7, 7 / kTall, yellow);
  DrawText(c, font, 212, 14, "FÉNY", yellow);
  // The primary ray: from the eye to a point on the sphere; where it crosses the screen, the
  // cell it passes through is the pixel it colours.
  const float ha = 0.75f * kPi;
  const float ax = bx + br * std::cos(ha) * 1.02f, ay = by - br * std::sin(ha) * 0.75f / kTall;
  c.Line(ex + 12, ey + (ay - ey) * (12 / (ax - ex)), ax, ay, 2, orange);
  const float dx = ax - ex, dy = ay - ey, len = std::hypot(dx, dy);
  const float ux = dx / len, uy = dy / len;
  c.Polygon({{ax - ux * 2, ay - uy * 2},
             {ax - ux * 11 - uy * 4, ay - uy * 11 + ux * 4},
             {ax - ux * 11 + uy * 4, ay - uy * 11 - ux * 4}},
            orange);
  DrawText(c, small, 150, static_cast<int>(ey + (150 - ex) * uy / ux) - 16, "sugár", orange);
  // The shadow ray, dashed, from the hit point to the light.
  for (int k = 0; k < 12; k += 2) {
    float t0 = k / 12.f, t1 = (k + 1) / 12.f;
    c.Line(ax + (lx - ax) * t0, ay + (ly - ay) * t0, ax + (lx - ax) * t1, ay + (ly - ay) * t1, 1.5f, yellow);
  }
  c.Ellipse(ax, ay, 3, 3 / kTall, Rgb{1, 1, 1});
  DrawText(c, small, 246, 60, "árnyék-", yellow);
  DrawText(c, small, 246, 72, "sugár", yellow);
  // The title strip.
  c.Rect(0, 0, 300, 1, ink);
  DrawText(c, font, 6, 4, "POD", ink);
  DrawText(c, small, 36, 8, "így lát a sugárkövető", ink * 0.8f);
  return c;
}

// 20: a village asleep at night, a bat crossing the moon.
Canvas DrawVillage(const Context&) {
  Canvas c(320, 112);
  SkyGradient(c, {Hex(0x04040e), Hex(0x101838), Hex(0x283060), Hex(0x4a4070)});
  Stars(c, 150, 202, 90);
  Moon(c, 226, 36, 22, Hex(0xfff2d0), 8);
  const Rgb far = Hex(0x1a1830), black = Hex(0x06060c);
  // The hills behind, with a castle on the highest.
  c.Cover(
      [&](float x, float y) {
        return y > 78 - 14 * std::exp(-std::pow((x - 70) / 50, 2)) + 4 * Fbm(x / 30, 1, 3, 2) ? 1.f : 0.f;
      },
      far, 0, 50, 320, 112);
  c.Rect(62, 56, 78, 66, far);
  c.Rect(64, 50, 68, 58, far);
  c.Polygon({{63, 51}, {66, 44}, {69, 51}}, far);
  // The houses, the church in their midst.
  Rng rng(20);
  float x = 0;
  while (x < 320) {
    float w = rng.Range(14, 26), h = rng.Range(10, 20), roof = rng.Range(6, 11);
    if (x > 120 && x < 150) {  // the church
      c.Rect(static_cast<int>(x), 70, static_cast<int>(x + 22), 112, black);
      c.Rect(static_cast<int>(x + 6), 46, static_cast<int>(x + 16), 72, black);
      c.Polygon({{x + 5, 47}, {x + 11, 26}, {x + 17, 47}}, black);
      c.Line(x + 11, 26, x + 11, 19, 1, black);
      c.Line(x + 8, 22, x + 14, 22, 1, black);
      c.Polygon({{x - 1, 71}, {x + 11, 62}, {x + 23, 71}}, black);
      c.Ellipse(x + 11, 54, 2.5f, 2.2f, Hex(0xe0c070));
      x += 26;
      continue;
    }
    float base = 112 - h - 8;
    c.Rect(static_cast<int>(x), static_cast<int>(base), static_cast<int>(x + w), 112, black);
    c.Polygon({{x - 2, base + 1}, {x + w / 2, base - roof}, {x + w + 2, base + 1}}, black);
    if (rng.Uniform() < 0.6f) {
      c.Rect(static_cast<int>(x + w * 0.7f), static_cast<int>(base - roof), static_cast<int>(x + w * 0.7f + 3),
             static_cast<int>(base - 2), black);
    }
    for (int k = 0; k < 2; ++k)
      if (rng.Uniform() < 0.45f) {
        int wx = static_cast<int>(x + 3 + k * (w - 9)), wy = static_cast<int>(base + 4);
        c.Rect(wx, wy, wx + 3, wy + 4, Hex(0xffc860));
        Glow(c, wx + 1.5f, wy + 2.f, 7, Hex(0x503010), 0.6f);
      }
    x += w + rng.Range(1, 5);
  }
  // The bat, crossing the moon.
  auto bat = [&](float bx, float by, float s) {
    for (int side = -1; side <= 1; side += 2) {
      c.Polygon({{bx, by},
                 {bx + side * s * 0.5f, by - s * 0.35f},
                 {bx + side * s, by - s * 0.15f},
                 {bx + side * s * 0.8f, by + s * 0.05f},
                 {bx + side * s * 0.6f, by - s * 0.02f},
                 {bx + side * s * 0.45f, by + s * 0.15f},
                 {bx + side * s * 0.25f, by + s * 0.05f}},
                black);
    }
    c.Ellipse(bx, by + s * 0.02f, s * 0.12f, s * 0.18f, black);
    c.Polygon({{bx - s * 0.1f, by - s * 0.1f},
               {bx - s * 0.06f, by - s * 0.26f},
               {bx, by - s * 0.12f},
               {bx + s * 0.06f, by - s * 0.26f},
               {bx + s * 0.1f, by - s * 0.1f}},
              black);
  };
  bat(222, 34, 13);
  bat(262, 22, 5);
  // The street below the windows sinks into black, the colour the text-mode reader fills the
  // rest of its screen with, so the night goes on under the picture there.
  for (int y = 103; y < 112; ++y) {
    float dark = Smooth(103, 110, static_cast<float>(y));
    for (int col = 0; col < 320; ++col) c.At(col, y) = Mix(c.At(col, y), Rgb{0, 0, 0}, dark);
  }
  return c;
}

}  // namespace pictures
