// Where the picture sits in the window and how it is scaled: whole multiples nearest-neighbour,
// the rest blended only where an output pixel straddles two picture pixels, so pixels stay sharp
// at any size.
#pragma once
#include <cstdint>
#include <vector>

#include "host/common/frame.h"

namespace zv {

struct ViewLayout {
  int x = 0, y = 0, w = 0, h = 0;    // the picture's rectangle in the window
  int prescaleX = 1, prescaleY = 1;  // integer multiples done nearest-neighbour
};

// The largest rectangle of the picture's display shape centred in a window of winW x winH.
// With `aspect` the shape is that of a 4:3 monitor (the frame's pixel aspect); else square pixels.
ViewLayout FitPicture(int frameW, int frameH, int aspectX, int aspectY, bool aspect, int winW, int winH);

// The window size for `scale` times the picture's display size (640x480 for 640x400 with aspect).
void DisplaySize(int frameW, int frameH, int aspectX, int aspectY, bool aspect, int scale, int& w, int& h);

// The largest whole multiple of a picture of pictureW x pictureH (its display size, 640x480) whose
// window, with room for a title bar, fits a desktop's usable area of usableW x usableH; at least 1.
int FitScale(int pictureW, int pictureH, int usableW, int usableH);

// Window pixel -> picture pixel. False when outside the picture (then clamped to its edge).
bool WindowToPicture(const ViewLayout& layout, int frameW, int frameH, int wx, int wy, int& px, int& py);

// Copies `in` scaled by nx x ny into `out` (row by row, in.width * nx wide).
void ScaleNearest(const Frame& in, int nx, int ny, std::vector<uint32_t>& out);

// `in` stretched to w x h into `out` (row by row): each output pixel is the picture pixel it lies
// on, or, where it straddles the edge of two, their mix by the share it covers of each (a sharp
// bilinear stretch: a whole-number factor copies pixels, any other blends one pixel at each edge).
void ScaleSharp(const Frame& in, int w, int h, std::vector<uint32_t>& out);

// The same for a picture whose rows [firstRow, endRow) changed since `out` (w x h) was made from
// it: only the output rows they reach are redrawn, and returned (empty when none).
struct OutputRows {
  int first = 0, end = 0;
};
OutputRows ScaleSharpRows(const Frame& in, int firstRow, int endRow, int w, int h, std::vector<uint32_t>& out);

// The window's stretched picture, kept between frames so that a frame in which a few rows
// changed (a moving cursor) costs those rows, not the whole window.
class SharpView {
 public:
  // Brings the picture up to date with `frame` at w x h; returns the rows of it that changed.
  OutputRows Update(const Frame& frame, int w, int h);
  void Invalidate() { w_ = 0; }  // the next Update redraws everything
  const std::vector<uint32_t>& Pixels() const { return out_; }

 private:
  Frame before_;  // the frame `out_` shows
  int w_ = 0, h_ = 0;
  std::vector<uint32_t> out_;
};

}  // namespace zv
