// Drawing surface of the picture generators: a true-colour canvas with anti-aliased shapes,
// later reduced to a palette. Colours are 0..1 per channel.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace pictures {

struct Rgb {
  float r = 0, g = 0, b = 0;
};
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb Mix(Rgb a, Rgb b, float t) { return a + (b - a) * t; }
// A colour from 0xRRGGBB.
inline Rgb Hex(uint32_t v) { return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f}; }
inline float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
inline float Smooth(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
// A colour ramp through evenly spaced stops, t in 0..1.
Rgb Ramp(std::initializer_list<Rgb> stops, float t);

inline constexpr float kPi = 3.14159265f;

class Canvas {
 public:
  Canvas(int width, int height, Rgb fill = {});
  int width() const { return w_; }
  int height() const { return h_; }
  Rgb& At(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
  Rgb At(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  void Blend(int x, int y, Rgb c, float alpha);

  // Every pixel from f(x, y) in pixel units (centre of pixel 0 is 0.5), averaged over
  // ss × ss samples.
  void Shade(const std::function<Rgb(float, float)>& f, int ss = 2);
  // Blends c over the pixels with coverage(x, y) in 0..1, sampled ss × ss, within a box.
  void Cover(const std::function<float(float, float)>& coverage, Rgb c, int x0, int y0, int x1, int y1, int ss = 3);

  // Shapes, anti-aliased. Ellipse radii in pixels.
  void Ellipse(float cx, float cy, float rx, float ry, Rgb c, float alpha = 1);
  void Line(float x0, float y0, float x1, float y1, float width, Rgb c, float alpha = 1);
  void Polygon(const std::vector<std::pair<float, float>>& pts, Rgb c, float alpha = 1);
  void Rect(int x0, int y0, int x1, int y1, Rgb c, float alpha = 1);  // x1, y1 exclusive

  // Nearest-neighbour enlargement, for pixel art drawn small.
  Canvas Scaled(int fx, int fy) const;
  // Copies src with its top-left at (x, y), clipped.
  void Paste(const Canvas& src, int x, int y);
  // Box blur of radius r (for glows).
  Canvas Blurred(int r) const;

  const std::vector<Rgb>& pixels() const { return px_; }

 private:
  int w_, h_;
  std::vector<Rgb> px_;
};

// Distance from p to the segment a-b.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by);
// Whether (x, y) lies in the polygon (even-odd rule).
bool InPolygon(const std::vector<std::pair<float, float>>& pts, float x, float y);

}  // namespace pictures
