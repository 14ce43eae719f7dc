// Where the picture sits in the window and how it is scaled: nearest-neighbour to the largest
// integer multiple that fits, then smoothly to the final size, so pixels stay sharp at any size.
#pragma once
#include <cstdint>
#include <vector>

#include "host/common/frame.h"

namespace zv {

struct ViewLayout {
  int x = 0, y = 0, w = 0, h = 0;  // the picture's rectangle in the window
  int prescaleX = 1, prescaleY = 1;  // integer multiples done nearest-neighbour
};

// The largest rectangle of the picture's display shape centred in a window of winW x winH.
// With `aspect` the shape is that of a 4:3 monitor (the frame's pixel aspect); else square pixels.
ViewLayout FitPicture(int frameW, int frameH, int aspectX, int aspectY, bool aspect, int winW, int winH);

// The window size for `scale` times the picture's display size (640x480 for 640x400 with aspect).
void DisplaySize(int frameW, int frameH, int aspectX, int aspectY, bool aspect, int scale, int& w, int& h);

// Window pixel -> picture pixel. False when outside the picture (then clamped to its edge).
bool WindowToPicture(const ViewLayout& layout, int frameW, int frameH, int wx, int wy, int& px, int& py);

// Copies `in` scaled by nx x ny into `out` (row by row, in.width * nx wide).
void ScaleNearest(const Frame& in, int nx, int ny, std::vector<uint32_t>& out);

}  // namespace zv
