// Glyphs are strokes in em units: x to the right, y up from the baseline, cap height 1 and
// x-height 0.64, so the same skeleton serves any size and weight.
#include "letters.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace things {

namespace {

struct Stroke {
  enum Kind { kLine, kArc, kDot } kind;
  double a, b, c, d, e;  // line: x1 y1 x2 y2; arc: cx cy radius from to; dot: x y
};

struct Glyph {
  char code;
  double advance;
  std::vector<Stroke> strokes;
};

constexpr double kX = 0.64;  // x-height
constexpr double kR = 0.32;  // radius of the round letters
constexpr double kMid = kR;  // their centre line

const std::vector<Glyph>& Alphabet() {
  static const std::vector<Glyph> glyphs = {
      {'Z', 0.66, {{Stroke::kLine, 0, 1, 0.62, 1}, {Stroke::kLine, 0.62, 1, 0.02, 0}, {Stroke::kLine, 0, 0, 0.64, 0}}},
      {'e', 0.64, {{Stroke::kLine, 0.02, kMid, 0.62, kMid}, {Stroke::kArc, kR, kMid, kR - 0.02, 0, 318}}},
      {'n',
       0.62,
       {{Stroke::kLine, 0, 0, 0, kX}, {Stroke::kArc, 0.29, 0.36, 0.29, 0, 180}, {Stroke::kLine, 0.58, 0.36, 0.58, 0}}},
      {'t',
       0.44,
       {{Stroke::kLine, 0.14, 0.96, 0.14, 0.16},
        {Stroke::kArc, 0.32, 0.16, 0.18, 180, 280},
        {Stroke::kLine, 0, kX, 0.4, kX}}},
      {'r', 0.44, {{Stroke::kLine, 0, 0, 0, kX}, {Stroke::kArc, 0.3, 0.34, 0.3, 70, 180}}},
      {'a', 0.66, {{Stroke::kArc, kR - 0.01, kMid, kR - 0.01, 0, 360}, {Stroke::kLine, 0.62, kX, 0.62, 0}}},
      {'v', 0.66, {{Stroke::kLine, 0, kX, 0.32, 0}, {Stroke::kLine, 0.32, 0, 0.64, kX}}},
      {'o', 0.64, {{Stroke::kArc, kR, kMid, kR - 0.01, 0, 360}}},
      {'l', 0.1, {{Stroke::kLine, 0.03, 1.0, 0.03, 0}}},
      {'i', 0.1, {{Stroke::kLine, 0.03, kX, 0.03, 0}, {Stroke::kDot, 0.03, 0.9}}},
      {'1', 0.44, {{Stroke::kLine, 0.3, 1, 0.3, 0}, {Stroke::kLine, 0.3, 1, 0.04, 0.8}}},
      {'7', 0.6, {{Stroke::kLine, 0, 1, 0.6, 1}, {Stroke::kLine, 0.6, 1, 0.2, 0}}},
  };
  return glyphs;
}

const Glyph& Find(char c) {
  for (const Glyph& g : Alphabet()) {
    if (g.code == c) return g;
  }
  throw std::invalid_argument(std::string("the logotype has no letter '") + c + "'");
}

}  // namespace

Shape Lettering(std::string_view text, double x, double y, double size, double weight, double tracking, double* width) {
  const double r = weight * size;
  std::vector<Shape> parts;
  const double em = size - 2 * r;  // the skeleton's scale: strokes stay inside the cap height
  double pen = x + r;
  for (char c : text) {
    if (c == ' ') {
      pen += 0.4 * size;
      continue;
    }
    const Glyph& g = Find(c);
    auto px = [&](double u) { return pen + u * em; };
    auto py = [&](double v) { return y - r - v * em; };
    for (const Stroke& s : g.strokes) {
      switch (s.kind) {
        case Stroke::kLine: parts.push_back(Segment({px(s.a), py(s.b)}, {px(s.c), py(s.d)}, r)); break;
        case Stroke::kArc: parts.push_back(Arc(px(s.a), py(s.b), s.c * em, s.d, s.e, r)); break;
        case Stroke::kDot: parts.push_back(Circle(px(s.a), py(s.b), r * 1.15)); break;
      }
    }
    pen += g.advance * em + 2 * r + tracking * size;
  }
  if (width) *width = pen - tracking * size - r - x;
  return Union(std::move(parts));
}

}  // namespace things
