// Shapes as signed distance functions (pixels; negative inside) and the relief renderer that
// turns them into bevelled, lit pixel art on a canvas. Pixel (x, y) is sampled at its centre,
// so every edge stays crisp: no pixel is a blend of two colours.
#pragma once
#include <functional>
#include <initializer_list>
#include <vector>

#include "canvas.h"
#include "palette.h"

namespace things {

using Shape = std::function<double(double x, double y)>;

struct Point {
  double x, y;
};

Shape Circle(double cx, double cy, double r);
// Rectangle with the continuous corners (x1, y1)-(x2, y2) and rounded corners of radius r.
Shape Box(double x1, double y1, double x2, double y2, double r = 0);
// A stroke of half-width r from a to b with round ends.
Shape Segment(Point a, Point b, double r);
// A closed polygon (any winding, may be concave).
Shape Polygon(std::vector<Point> points);
// A stroke of half-width r along the circle of radius radius, between the angles from and to
// (degrees, counter-clockwise from the x axis with y pointing up on the screen), round ends.
Shape Arc(double cx, double cy, double radius, double from, double to, double r);

Shape Union(std::vector<Shape> shapes);
Shape Union(std::initializer_list<Shape> shapes);
Shape Subtract(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
Shape Grow(Shape a, double by);  // negative shrinks
Shape Move(Shape a, double dx, double dy);
Shape Scale(Shape a, double cx, double cy, double factor);

// How a shape is lit. Light comes from the upper left; the rim of width `bevel` facing it
// is lighter, the far rim darker, by `rim` of the ramp's length.
struct Relief {
  Ramp ramp = kMetal;
  double top = 0.7;      // face brightness (0..1 along the ramp) at the shape's top...
  double bottom = 0.45;  // ...and bottom, between `faceTop` and `faceBottom`
  double faceTop = 0;
  double faceBottom = 33;
  std::function<double(double v)> face;  // if set, the face brightness at v (0 top, 1 bottom)
  double bevel = 1.6;
  double rim = 0.35;  // negative: the shape looks pressed in
  int outline = -1;   // colour of a one-pixel line around the shape, -1 for none
  int shadow = 0;     // ramp steps by which a drop shadow darkens what lies below right
  double shadowX = 1, shadowY = 1;
};

void Emboss(Canvas& canvas, const Shape& shape, const Relief& relief);
void FillShape(Canvas& canvas, const Shape& shape, uint8_t colour);
// Darkens (negative steps) or lightens what lies under the shape, within its own ramp.
void Tint(Canvas& canvas, const Shape& shape, int steps);
// The greyed look of a disabled control: the shape cut into the surface, dark in the cut and
// light along its lower right lip.
void Engrave(Canvas& canvas, const Shape& shape, uint8_t dark, uint8_t light);

}  // namespace things
