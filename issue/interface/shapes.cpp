/*
 * Builds shapes as functions from a point to a signed distance and paints them on a canvas. The
 * basic shapes capture their measurements and the combining functions capture other shapes by
 * value, so a finished shape can outlive whatever it was made from. The painting functions visit
 * the whole canvas through EachPixel and test the sign at each pixel centre. Emboss also uses the
 * size of the distance, for the outline and the rim, so a new shape should return distances in
 * pixels and not just the right sign.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace things {

Shape Circle(double cx, double cy, double r) {
  return [=](double x, double y) { return std::hypot(x - cx, y - cy) - r; };
}

Shape Box(double x1, double y1, double x2, double y2, double r) {
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  // The straight part is shrunk by r and the distance reduced by r at the end, so rounding does
  // not enlarge the box. r must not exceed half the shorter side, or hx or hy turns negative.
  const double hx = (x2 - x1) / 2 - r, hy = (y2 - y1) / 2 - r;
  return [=](double x, double y) {
    const double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - r;
  };
}

namespace {

double SegmentDistance(double x, double y, Point a, Point b) {
  const double bx = b.x - a.x, by = b.y - a.y;
  const double len2 = bx * bx + by * by;
  // The clamp makes the nearest point stop at an end, which gives the round caps. When a and b
  // coincide, t = 0 avoids a division by zero and the stroke becomes a circle.
  const double t = len2 == 0 ? 0 : std::clamp(((x - a.x) * bx + (y - a.y) * by) / len2, 0.0, 1.0);
  return std::hypot(x - a.x - bx * t, y - a.y - by * t);
}

}  // namespace

Shape Segment(Point a, Point b, double r) {
  return [=](double x, double y) { return SegmentDistance(x, y, a, b) - r; };
}

Shape Polygon(std::vector<Point> points) {
  return [pts = std::move(points)](double x, double y) {
    double best = 1e9;
    bool inside = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      best = std::min(best, SegmentDistance(x, y, pts[j], pts[i]));
      // Each edge crossed to the right of the point flips `inside`. Comparing with > on both ends
      // counts a shared corner once and skips horizontal edges, so the division never meets zero.
      if ((pts[i].y > y) != (pts[j].y > y) &&
          x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x) {
        inside = !inside;
      }
    }
    return inside ? -best : best;
  };
}

Shape Arc(double cx, double cy, double radius, double from, double to, double r) {
  const double rad = std::numbers::pi / 180;
  const Point a{cx + radius * std::cos(from * rad), cy - radius * std::sin(from * rad)};
  const Point b{cx + radius * std::cos(to * rad), cy - radius * std::sin(to * rad)};
  return [=](double x, double y) {
    double angle = std::atan2(cy - y, x - cx) / rad;
    // Measure the angle from `from` onwards, counter-clockwise.
    double span = std::fmod(to - from + 720, 360);
    // Equal angles, or 0 to 360, mean the full circle. Otherwise the sweep may pass zero: 350 to
    // 10 gives 380 mod 360 = 20 degrees.
    if (span == 0) span = 360;
    const double rel = std::fmod(angle - from + 720, 360);
    if (rel <= span) return std::abs(std::hypot(x - cx, y - cy) - radius) - r;
    return std::min(std::hypot(x - a.x, y - a.y), std::hypot(x - b.x, y - b.y)) - r;
  };
}

// The explicit vector selects the other overload; passing the list on would call this one again.
Shape Union(std::initializer_list<Shape> shapes) { return Union(std::vector<Shape>(shapes)); }

Shape Union(std::vector<Shape> shapes) {
  return [parts = std::move(shapes)](double x, double y) {
    double d = 1e9;
    for (const Shape& s : parts) d = std::min(d, s(x, y));
    return d;
  };
}

Shape Subtract(Shape a, Shape b) {
  return [=](double x, double y) { return std::max(a(x, y), -b(x, y)); };
}

Shape Intersect(Shape a, Shape b) {
  return [=](double x, double y) { return std::max(a(x, y), b(x, y)); };
}

Shape Grow(Shape a, double by) {
  return [=](double x, double y) { return a(x, y) - by; };
}

Shape Move(Shape a, double dx, double dy) {
  return [=](double x, double y) { return a(x - dx, y - dy); };
}

Shape Scale(Shape a, double cx, double cy, double factor) {
  // Multiplying by the factor turns the distance back into pixels, so rims and outlines keep their
  // width at any scale.
  return [=](double x, double y) { return a(cx + (x - cx) / factor, cy + (y - cy) / factor) * factor; };
}

namespace {

template <typename Fn>
void EachPixel(const Canvas& canvas, Fn fn) {
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) fn(x, y, x + 0.5, y + 0.5);
  }
}

}  // namespace

void Emboss(Canvas& canvas, const Shape& shape, const Relief& relief) {
  if (relief.shadow != 0) {
    const Shape dropped = Move(shape, relief.shadowX, relief.shadowY);
    EachPixel(canvas, [&](int x, int y, double px, double py) {
      // Pixels under the shape itself are left out, and the shadow goes first so that the outline
      // can cover it.
      if (dropped(px, py) < 0 && shape(px, py) >= 0) {
        canvas.Put(x, y, Shift(canvas.At(x, y), -relief.shadow));
      }
    });
  }
  // Unit vector towards the light, in screen coordinates (y down).
  const double lx = -std::sqrt(0.5), ly = -std::sqrt(0.5);
  const double span = relief.faceBottom - relief.faceTop;
  EachPixel(canvas, [&](int x, int y, double px, double py) {
    const double d = shape(px, py);
    if (d >= 0) {
      if (relief.outline >= 0 && d < 1.0) canvas.Put(x, y, static_cast<uint8_t>(relief.outline));
      return;
    }
    const double v = span == 0 ? 0 : std::clamp((py - relief.faceTop) / span, 0.0, 1.0);
    double t = relief.face ? relief.face(v) : relief.top + (relief.bottom - relief.top) * v;
    if (-d < relief.bevel) {
      const double h = 0.5;
      const double gx = shape(px + h, py) - shape(px - h, py);
      const double gy = shape(px, py + h) - shape(px, py - h);
      const double len = std::hypot(gx, gy);
      // The gradient points out of the shape. On an upper-left edge it agrees with the light and
      // adds up to `rim`; on a lower-right edge it subtracts as much. Where it vanishes there is
      // no direction, and the face brightness stays.
      if (len > 1e-9) t += relief.rim * (gx * lx + gy * ly) / len;
    }
    canvas.Put(x, y, relief.ramp.At(t));
  });
}

void FillShape(Canvas& canvas, const Shape& shape, uint8_t colour) {
  EachPixel(canvas, [&](int x, int y, double px, double py) {
    if (shape(px, py) < 0) canvas.Put(x, y, colour);
  });
}

void Tint(Canvas& canvas, const Shape& shape, int steps) {
  EachPixel(canvas, [&](int x, int y, double px, double py) {
    if (shape(px, py) < 0) canvas.Put(x, y, Shift(canvas.At(x, y), steps));
  });
}

void Engrave(Canvas& canvas, const Shape& shape, uint8_t dark, uint8_t light) {
  // The light copy goes down first, so the dark shape covers all but its lower right lip.
  FillShape(canvas, Move(shape, 1, 1), light);
  FillShape(canvas, shape, dark);
}

}  // namespace things
