// The title pictures: the magazine's logo over demo scenes, for both readers.
#include <cmath>

#include "catalogue.h"
#include "logo.h"
#include "noise.h"
#include "raytrace.h"
#include "scenery.h"

namespace pictures {
namespace {

constexpr const char* kLogoFont = "Lat2-TerminusBold32x16.psf.gz";
constexpr const char* kSmallFont = "Lat2-TerminusBold16.psf.gz";

// A sunset over a mirror floor of neon squares, chrome spheres standing on it.
void SunsetGrid(Canvas& c, float pixel_aspect, float horizon_share) {
  Scene s;
  Material floor;
  floor.texture = [](Vec3 p) {
    float fx = p.x - std::floor(p.x), fz = p.z - std::floor(p.z);
    float line = std::min({fx, 1 - fx, fz, 1 - fz});
    return Mix(Hex(0x0c0420), Hex(0xff40c0), Smooth(0.06f, 0.0f, line));
  };
  floor.reflect = 0.35f;
  s.Plane({0, 0, 0}, {0, 1, 0}, floor);
  Material chrome{Hex(0x303030), 0.85f, 1.0f, 60};
  s.Sphere({-3.2f, 1.1f, 9}, 1.1f, chrome);
  s.Sphere({3.4f, 1.4f, 11}, 1.4f, chrome);
  s.Sphere({0.4f, 0.6f, 6.5f}, 0.6f, Material{Hex(0x40e0ff), 0.5f, 1.0f, 60});
  s.lights.push_back({{0, 8, 30}, Hex(0xffc0a0)});
  s.lights.push_back({{-10, 12, -5}, Hex(0x8070c0)});
  s.ambient = Hex(0x302040);
  s.sky = [](Vec3 d) {
    float h = d.y;
    Rgb sky = Ramp({Hex(0xff9040), Hex(0xff3070), Hex(0x701868), Hex(0x140828), Hex(0x04020c)}, Clamp01(h * 2.2f));
    // The sun low on the horizon, cut by bars.
    float sx = d.x / 0.2f, sy = (h - 0.05f) / 0.2f;
    if (sx * sx + sy * sy < 1) {
      bool bar = h < 0.06f && std::fmod((0.06f - h) * 200, 3) > 2.2f - (0.06f - h) * 16;
      if (!bar) sky = Ramp({Hex(0xfff060), Hex(0xff8030), Hex(0xff2070)}, Clamp01(1 - (h + 0.1f) * 2.6f));
    }
    return sky;
  };
  Camera cam{{0, 1.6f, -2}, {0, 1.6f + (horizon_share - 0.5f) * 4, 10}, 60, pixel_aspect};
  Render(s, cam, c, 2);
}

// The classic demo tunnel: a textured tube seen down its length, lit at the far end.
void Tunnel(Canvas& c, float pixel_aspect) {
  const float cx = c.width() * 0.5f, cy = c.height() * 0.56f;
  c.Shade(
      [&](float x, float y) {
        float dx = x - cx, dy = (y - cy) * pixel_aspect;
        float r = std::sqrt(dx * dx + dy * dy) + 1;
        float depth = 4200 / r;
        float angle = std::atan2(dy, dx) / kPi;  // -1..1
        float u = angle * 8, v = depth * 0.1f;
        bool check = (static_cast<int>(std::floor(u)) + static_cast<int>(std::floor(v))) & 1;
        float n = 0.7f + 0.3f * Noise(u * 3, v * 3, 5);
        Rgb tex = (check ? Hex(0x2060d0) : Hex(0x102050)) * n;
        float edge = std::min(u - std::floor(u), v - std::floor(v));
        if (edge < 0.06f) tex = Hex(0x60f0ff);
        float fog = Clamp01(depth / 400);
        return Mix(tex * (1.2f - fog), Hex(0xe0f8ff), Smooth(0.55f, 1.0f, fog));
      },
      2);
}

// Plasma: sums of sines through a looping palette.
void Plasma(Canvas& c, std::initializer_list<Rgb> palette, float scale) {
  std::vector<Rgb> stops(palette);
  c.Shade(
      [&](float x, float y) {
        float u = x / scale, v = y / scale;
        float p = std::sin(u) + std::sin(v * 1.3f + u * 0.4f) + std::sin(std::hypot(u - 6, v - 4) * 1.4f) +
                  std::sin(std::hypot(u + 2, v - 9) * 0.9f);
        float t = p / 8 + 0.5f;
        t = t - std::floor(t);
        float f = t * stops.size();
        int i = static_cast<int>(f) % static_cast<int>(stops.size());
        return Mix(stops[i], stops[(i + 1) % stops.size()], f - std::floor(f));
      },
      1);
}

// Fire rising from the bottom edge, as the demos burned it: a cooling field carried upward.
void Fire(Canvas& c, uint32_t seed) {
  const int w = c.width(), h = c.height();
  std::vector<float> heat(static_cast<size_t>(w) * (h + 2), 0);
  Rng rng(seed);
  for (int step = 0; step < h + 40; ++step) {
    for (int x = 0; x < w; ++x) heat[static_cast<size_t>(h + 1) * w + x] = rng.Uniform() < 0.45f ? 1.6f : 0.f;
    for (int y = 0; y <= h; ++y)
      for (int x = 0; x < w; ++x) {
        auto at = [&](int xx, int yy) { return heat[static_cast<size_t>(yy) * w + std::clamp(xx, 0, w - 1)]; };
        float s = at(x - 1, y + 1) + at(x, y + 1) + at(x + 1, y + 1) + at(x, std::min(y + 2, h + 1));
        heat[static_cast<size_t>(y) * w + x] = std::max(0.f, s / 4 - 0.0085f);
      }
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float t = heat[static_cast<size_t>(y) * w + x];
      Rgb f = Ramp({Hex(0x000000), Hex(0x600000), Hex(0xd02000), Hex(0xff9000), Hex(0xffff80), Hex(0xffffff)},
                   Clamp01(t * 1.3f));
      c.At(x, y) = c.At(x, y) + f;
    }
}

// Horizontal copper bars: bands of light shading from dark to bright and back.
void CopperBar(Canvas& c, float centre, float half, Rgb colour) {
  for (int y = static_cast<int>(centre - half); y <= centre + half; ++y) {
    if (y < 0 || y >= c.height()) continue;
    float t = 1 - std::fabs(y - centre) / half;
    for (int x = 0; x < c.width(); ++x) c.At(x, y) = Mix(colour * 0.15f, Mix(colour, Rgb{1, 1, 1}, t * t * 0.5f), t);
  }
}

}  // namespace

// ZV17_1: the graphical reader's title, 640×400.
Canvas DrawTitle640x400(const Context& ctx) {
  Canvas c(640, 400);
  SunsetGrid(c, kTall, 0.42f);
  PsfFont font = ctx.Font(kLogoFont);
  DrawLogo(c, font, "Zentravolia", {296, 34, 3.1f, 2.6f}, LogoStyle::kChrome);
  DrawLogo(c, font, "17", {548, 112, 4.0f, 3.0f}, LogoStyle::kFire);
  PsfFont small = ctx.Font(kSmallFont);
  DrawTextCentred(c, small, 320, 376, "lemezújság a kódolóknak, grafikusoknak, zenészeknek", Hex(0xffe0f0));
  return c;
}

// ZV17LG12: the graphical reader's title for 640×480, square pixels.
Canvas DrawTitle640x480(const Context& ctx) {
  Canvas c(640, 480);
  Tunnel(c, 1.0f);
  PsfFont font = ctx.Font(kLogoFont);
  DrawLogo(c, font, "Zentravolia", {320, 36, 3.5f, 3.2f}, LogoStyle::kChrome);
  DrawLogo(c, font, "17", {320, 300, 5.5f, 4.4f}, LogoStyle::kIce);
  return c;
}

// U6: shown by both readers at 320×200: the logo over a fire.
Canvas DrawTitleU6(const Context& ctx) {
  Canvas c(320, 200);
  Stars(c, 120, 6, 120);
  Fire(c, 66);
  PsfFont font = ctx.Font(kLogoFont);
  DrawLogo(c, font, "ZV", {96, 16, 4.0f, 3.0f}, LogoStyle::kChrome);
  DrawLogo(c, font, "17", {228, 16, 4.0f, 3.0f}, LogoStyle::kFire);
  return c;
}

// ZV17KIS: the text-mode reader's small title over a plasma.
Canvas DrawTitleKis(const Context& ctx) {
  Canvas c(320, 200);
  Plasma(c, {Hex(0x100830), Hex(0x5020a0), Hex(0xe040c0), Hex(0xffb060), Hex(0x40e0d0), Hex(0x103060)}, 22);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) c.At(x, y) = c.At(x, y) * 0.8f;
  PsfFont font = ctx.Font(kLogoFont);
  DrawLogo(c, font, "Zentravolia", {160, 44, 1.75f, 1.6f}, LogoStyle::kChrome);
  DrawLogo(c, font, "17", {160, 104, 3.2f, 2.2f}, LogoStyle::kFire);
  return c;
}

// ZV17320: the text-mode reader's other title: copper bars and stars.
Canvas DrawTitle320(const Context& ctx) {
  Canvas c(320, 200);
  SkyGradient(c, {Hex(0x000008), Hex(0x080420)});
  Stars(c, 220, 320);
  CopperBar(c, 30, 9, Hex(0xff3020));
  CopperBar(c, 52, 9, Hex(0xffa020));
  CopperBar(c, 148, 9, Hex(0x20a0ff));
  CopperBar(c, 170, 9, Hex(0x8040ff));
  PsfFont font = ctx.Font(kLogoFont);
  DrawLogo(c, font, "Zentravolia", {160, 70, 1.7f, 1.3f}, LogoStyle::kIce);
  DrawLogo(c, font, "17", {160, 104, 2.2f, 1.3f}, LogoStyle::kChrome);
  return c;
}

}  // namespace pictures
