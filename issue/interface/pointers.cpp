// Cursors are drawn pixel by pixel: at 16×16 every pixel is a decision.
#include "pointers.h"

#include <stdexcept>
#include <string_view>

#include "palette.h"
#include "shapes.h"

namespace things {

namespace {

// '.' transparent, 'K' outline, 'W' white, 'S' the shaded side, 'Y' 'y' 'o' gold light to dark.
Canvas FromRows(const std::string_view (&rows)[kCursorSize]) {
  Canvas c(kCursorSize, kCursorSize, 0);
  for (int y = 0; y < kCursorSize; ++y) {
    // The array type fixes the number of rows but not their length. A row left out would be an
    // empty view and is caught here too.
    if (rows[y].size() != kCursorSize) throw std::logic_error("cursor row of the wrong width");
    for (int x = 0; x < kCursorSize; ++x) {
      uint8_t colour = 0;
      switch (rows[y][x]) {
        case 'K': colour = kInk; break;
        case 'W': colour = kWhite; break;
        case 'S': colour = kMetal.Step(22); break;
        case 'Y': colour = kGold.Step(14); break;
        case 'y': colour = kGold.Step(11); break;
        case 'o': colour = kGold.Step(7); break;
        // Dots, and any other unlisted character, keep colour 0 and so stay transparent.
        default: break;
      }
      c.Put(x, y, colour);
    }
  }
  return c;
}

// The tip sits at column 3, row 1, which is the hot spot kHotX, kHotY; move one and the other must
// follow.
constexpr std::string_view kArrow[kCursorSize] = {
    "................", "...K............", "...KK...........", "...KWK..........",
    "...KWWK.........", "...KWWWK........", "...KWWWWK.......", "...KWWWWSK......",
    "...KWWWWWSK.....", "...KWWWWWSSK....", "...KWWWWKKKKK...", "...KWWKWSK......",
    "...KWK.KWSK.....", "...KK..KWSK.....", "...K....KWSK....", ".........KK.....",
};

// Pushed against the right edge: more text lies that way. The left-edge shape is its mirror.
constexpr std::string_view kRightEdge[kCursorSize] = {
    "................", "................", ".........K......", ".........KK.....",
    ".........KYK....", ".........KYYK...", "..KKKKKKKKYYYK..", "..KWWWWWWWYYYYK.",
    "..KYYYYYYYYYYYYK", "..KyyyyyyyyyyyK.", "..KKKKKKKKyyyK..", ".........KyyK...",
    ".........KoK....", ".........KK.....", ".........K......", "................",
};

Canvas Mirrored(const Canvas& c) {
  Canvas m(c.Width(), c.Height());
  for (int y = 0; y < c.Height(); ++y) {
    // Column x lands on 15 - x for a cursor, so the point touching column 15 ends up at column 0.
    for (int x = 0; x < c.Width(); ++x) m.Put(c.Width() - 1 - x, y, c.At(x, y));
  }
  return m;
}

}  // namespace

std::vector<Canvas> CursorImages() {
  const Canvas right = FromRows(kRightEdge);
  return {FromRows(kArrow), right, Mirrored(right)};
}

Canvas SelectionMark(bool crossed) {
  // A small raised frame around a sunken well; the crossed one is struck through.
  const int n = kMarkSize - 1;
  // Built in rings from the outside in: ink border, two raised bevels, a plain ring, a sunken
  // bevel, an ink line and the well. Each step paints over the middle of the one before, so the
  // order is fixed.
  Canvas mark(kMarkSize, kMarkSize, kInk);
  mark.Put(0, 0, kMetal.Step(4));
  mark.Put(n, 0, kMetal.Step(4));
  mark.Put(0, n, kMetal.Step(4));
  mark.Put(n, n, kMetal.Step(4));
  mark.Bevel(1, 1, n - 1, n - 1, kMetal.Step(29), kMetal.Step(8));
  mark.FillBox(2, 2, n - 2, n - 2, kMetal.Step(19));
  mark.Bevel(2, 2, n - 2, n - 2, kMetal.Step(25), kMetal.Step(12));
  // Dark on the top and left, light on the bottom and right: the reverse of the outer rings, which
  // makes the centre look sunken.
  mark.Bevel(4, 4, n - 4, n - 4, kMetal.Step(9), kMetal.Step(27));
  mark.Bevel(5, 5, n - 5, n - 5, kInk, kInk);
  // With n at 26 the well covers rows 6 to 20, and its shade falls from 0.5 to 0.1 of the ramp.
  for (int y = 6; y <= n - 6; ++y) mark.FillBox(6, y, n - 6, y, kDusk.At(0.5 - 0.4 * (y - 6) / (n - 12)));
  if (crossed) {
    // The diagonals run between 8.5 and 18.5, centred on 13.5. With a half-width of 1.7 they reach
    // out to 6.8 and stay inside the well.
    const double a = 8.5, b = kMarkSize - 8.5;
    const Shape cross = Union({Segment({a, a}, {b, b}, 1.7), Segment({a, b}, {b, a}, 1.7)});
    Emboss(mark, cross,
           Relief{.ramp = kGold,
                  .top = 0.98,
                  .bottom = 0.6,
                  .faceTop = 7,
                  .faceBottom = 20,
                  .bevel = 1.2,
                  .rim = 0.25,
                  .outline = kInk});
  }
  return mark;
}

}  // namespace things
