/*
 * Software rasteriser over an array of float colours. Ellipse, Line and Polygon each give Cover a
 * point test and a bounding box; Cover turns the samples of a pixel into one opacity and hands it
 * to Blend, which clips and mixes. Rect calls Blend directly, since its edges lie on whole pixels,
 * while Shade and Paste overwrite what was there. Scaled and Blurred leave the canvas alone and
 * return a new one.
 */
#include "canvas.h"

namespace pictures {

Rgb Ramp(std::initializer_list<Rgb> stops, float t) {
  const Rgb* s = stops.begin();
  const int n = static_cast<int>(stops.size());
  if (n == 1) return s[0];
  // The whole part of f picks the pair of stops and the fraction mixes them: with 3 stops, t =
  // 0.75 gives f = 1.5, halfway between the second and the third.
  float f = Clamp01(t) * (n - 1);
  // At t = 1, f is n - 1; the cap keeps s[i + 1] inside the list and leaves a fraction of 1, which
  // is exactly the last stop.
  int i = std::min(static_cast<int>(f), n - 2);
  return Mix(s[i], s[i + 1], f - i);
}

Canvas::Canvas(int width, int height, Rgb fill)
    : w_(width), h_(height), px_(static_cast<size_t>(width) * height, fill) {}

void Canvas::Blend(int x, int y, Rgb c, float alpha) {
  if (!Inside(x, y) || alpha <= 0) return;
  Rgb& p = At(x, y);
  p = Mix(p, c, std::min(alpha, 1.f));
}

void Canvas::Shade(const std::function<Rgb(float, float)>& f, int ss) {
  const float inv = 1.f / (ss * ss);
  for (int y = 0; y < h_; ++y) {
    for (int x = 0; x < w_; ++x) {
      Rgb sum;
      for (int j = 0; j < ss; ++j)
        for (int i = 0; i < ss; ++i) sum = sum + f(x + (i + 0.5f) / ss, y + (j + 0.5f) / ss);
      At(x, y) = sum * inv;
    }
  }
}

// The box is clipped to the canvas and excludes x1 and y1. Averaging gives the soft edges: with ss
// = 3, a pixel with 6 of 9 samples at 1 is blended at 0.67.
void Canvas::Cover(const std::function<float(float, float)>& coverage, Rgb c, int x0, int y0, int x1, int y1, int ss) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, w_);
  y1 = std::min(y1, h_);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      float a = 0;
      for (int j = 0; j < ss; ++j)
        for (int i = 0; i < ss; ++i) a += coverage(x + (i + 0.5f) / ss, y + (j + 0.5f) / ss);
      Blend(x, y, c, a / (ss * ss));
    }
  }
}

// The box has spare pixels because the casts cut fractions and the far side is exclusive: cx = 10,
// rx = 3 scans x from 6 to 14.
void Canvas::Ellipse(float cx, float cy, float rx, float ry, Rgb c, float alpha) {
  Cover(
      [&](float x, float y) {
        float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1 ? alpha : 0.f;
      },
      c, static_cast<int>(cx - rx - 1), static_cast<int>(cy - ry - 1), static_cast<int>(cx + rx + 2),
      static_cast<int>(cy + ry + 2));
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  float dx = bx - ax, dy = by - ay;
  float len2 = dx * dx + dy * dy;
  // Clamping the projection to the ends gives lines round caps. Equal end points have no
  // direction, so t is 0 and the distance is that to a single point.
  float t = len2 > 0 ? Clamp01(((px - ax) * dx + (py - ay) * dy) / len2) : 0;
  float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

void Canvas::Line(float x0, float y0, float x1, float y1, float width, Rgb c, float alpha) {
  float r = width / 2;
  Cover([&](float x, float y) { return SegmentDistance(x, y, x0, y0, x1, y1) <= r ? alpha : 0.f; }, c,
        static_cast<int>(std::min(x0, x1) - r - 1), static_cast<int>(std::min(y0, y1) - r - 1),
        static_cast<int>(std::max(x0, x1) + r + 2), static_cast<int>(std::max(y0, y1) + r + 2));
}

bool InPolygon(const std::vector<std::pair<float, float>>& pts, float x, float y) {
  bool in = false;
  // j trails i and starts at the last point, so the closing edge is tested without repeating the
  // first point.
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    auto [xi, yi] = pts[i];
    auto [xj, yj] = pts[j];
    // An edge counts only if its ends lie on different sides of y, which also rules out horizontal
    // edges and so a zero divisor.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

void Canvas::Polygon(const std::vector<std::pair<float, float>>& pts, Rgb c, float alpha) {
  // With no points these limits stay inverted, the box is empty and nothing is drawn.
  float minx = 1e9f, miny = 1e9f, maxx = -1e9f, maxy = -1e9f;
  for (auto [x, y] : pts) {
    minx = std::min(minx, x);
    maxx = std::max(maxx, x);
    miny = std::min(miny, y);
    maxy = std::max(maxy, y);
  }
  Cover([&](float x, float y) { return InPolygon(pts, x, y) ? alpha : 0.f; }, c, static_cast<int>(minx - 1),
        static_cast<int>(miny - 1), static_cast<int>(maxx + 2), static_cast<int>(maxy + 2));
}

void Canvas::Rect(int x0, int y0, int x1, int y1, Rgb c, float alpha) {
  for (int y = std::max(y0, 0); y < std::min(y1, h_); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, w_); ++x) Blend(x, y, c, alpha);
}

Canvas Canvas::Scaled(int fx, int fy) const {
  Canvas out(w_ * fx, h_ * fy);
  for (int y = 0; y < out.h_; ++y)
    for (int x = 0; x < out.w_; ++x) out.At(x, y) = At(x / fx, y / fy);
  return out;
}

void Canvas::Paste(const Canvas& src, int x, int y) {
  for (int j = 0; j < src.h_; ++j)
    for (int i = 0; i < src.w_; ++i)
      if (Inside(x + i, y + j)) At(x + i, y + j) = src.At(i, j);
}

// Summing rows into tmp and then columns of tmp equals a full square average, at 2(2r + 1) reads
// per pixel instead of (2r + 1) squared.
Canvas Canvas::Blurred(int r) const {
  Canvas tmp(w_, h_), out(w_, h_);
  const float n = 2.f * r + 1;
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      Rgb s;
      // Past the border the edge pixel is repeated, so there are always n terms and the edges do
      // not darken.
      for (int k = -r; k <= r; ++k) s = s + At(std::clamp(x + k, 0, w_ - 1), y);
      tmp.At(x, y) = s * (1 / n);
    }
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      Rgb s;
      for (int k = -r; k <= r; ++k) s = s + tmp.At(x, std::clamp(y + k, 0, h_ - 1));
      out.At(x, y) = s * (1 / n);
    }
  return out;
}

}  // namespace pictures
