/*
 * Places the emulated picture in a window and stretches it to that size with sharp pixel edges.
 * FitPicture settles the rectangle, and WindowToPicture maps pointer positions back through it.
 * SharpView keeps the last frame and the stretched output, so that Update passes on just the span
 * of rows that changed to ScaleSharpRows, which blends across and then down. Ratios are worked out
 * in integers, with 64-bit products where sizes are multiplied together.
 */
#include "host/sdl/view_layout.h"

#include <algorithm>
#include <cstring>

namespace zv {
namespace {

// The display shape as a width:height pair.
void Shape(int frameW, int frameH, int aspectX, int aspectY, bool aspect, int64_t& sw, int64_t& sh) {
  // 640x400 with pixel aspect 5:6 gives 3200:2400, which is 4:3; the pair is used as a ratio and
  // is not reduced.
  sw = frameW, sh = frameH;
  if (aspect && aspectX > 0 && aspectY > 0) sw *= aspectX, sh *= aspectY;
}

// Along one axis: output pixel j of m covers [j*n/m, (j+1)*n/m) of n input pixels.
struct Tap {
  int first, second;  // input pixels
  uint32_t weight;    // share of `second`, 0-256
};
// Two input pixels are enough for each output pixel as long as m is not below n. With n = 2 and m
// = 3, output 1 covers 2 to 4 in thirds; the edge lies at 3, so the weight is 1 * 256 / 2 = 128,
// an even blend.
void Taps(int n, int m, std::vector<Tap>& taps) {
  taps.resize(static_cast<size_t>(m));
  for (int j = 0; j < m; ++j) {
    int64_t a = static_cast<int64_t>(j) * n, b = a + n;  // in units of 1/m input pixel
    int i = static_cast<int>(a / m);
    int64_t edge = static_cast<int64_t>(i + 1) * m;
    Tap& t = taps[static_cast<size_t>(j)];
    t.first = i;
    // The last output pixel has no right neighbour: its weight is 0, and the clamp keeps the index
    // inside the row.
    t.second = std::min(i + 1, n - 1);
    t.weight = b <= edge ? 0 : static_cast<uint32_t>(std::min<int64_t>(b - edge, n) * 256 / (b - a));
  }
}

// Red and blue share one multiplication: a channel times 256 still fits the 16 bits between them,
// so neither spills into the other. The added 0x80 rounds: 0 and 255 at weight 128 give 128.
uint32_t Mix(uint32_t p, uint32_t q, uint32_t w) {
  if (w == 0 || p == q) return p;
  uint32_t rb = ((p & 0xFF00FF) * (256 - w) + (q & 0xFF00FF) * w + 0x800080) >> 8;
  uint32_t g = ((p & 0x00FF00) * (256 - w) + (q & 0x00FF00) * w + 0x008000) >> 8;
  return (rb & 0xFF00FF) | (g & 0x00FF00);
}

// Room left above the window for its title bar.
constexpr int kTitleBarReserve = 32;

}  // namespace

int FitScale(int pictureW, int pictureH, int usableW, int usableH) {
  if (pictureW <= 0 || pictureH <= 0) return 1;
  // The result is at least 1 even when the picture does not fit. 640x480 on 1920x1080 gives min(3,
  // 1048 / 480) = 2.
  return std::max(1, std::min(usableW / pictureW, (usableH - kTitleBarReserve) / pictureH));
}

void ScaleSharp(const Frame& in, int w, int h, std::vector<uint32_t>& out) {
  out.resize(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0));
  ScaleSharpRows(in, 0, in.height, w, h, out);
}

// `out` must already hold w * h pixels, with earlier rows intact, since rows outside the returned
// half-open range are left as they were.
OutputRows ScaleSharpRows(const Frame& in, int firstRow, int endRow, int w, int h, std::vector<uint32_t>& out) {
  firstRow = std::max(firstRow, 0), endRow = std::min(endRow, in.height);
  if (in.width <= 0 || in.height <= 0 || w <= 0 || h <= 0 || firstRow >= endRow ||
      out.size() != static_cast<size_t>(w) * h)
    return {};
  std::vector<Tap> across, down;
  Taps(in.width, w, across);
  Taps(in.height, h, down);
  // The output rows that show a changed picture row, and the picture rows they take.
  auto touches = [&](const Tap& t) {
    return (t.first >= firstRow && t.first < endRow) || (t.weight && t.second >= firstRow && t.second < endRow);
  };
  int j0 = 0;
  while (j0 < h && !touches(down[static_cast<size_t>(j0)])) ++j0;
  int j1 = h;
  while (j1 > j0 && !touches(down[static_cast<size_t>(j1 - 1)])) --j1;
  if (j0 >= j1) return {};
  // Taps ascend, so the first and last touched rows bound the input needed. That can include an
  // unchanged neighbour, which a blended row still takes its share from.
  const int y0 = down[static_cast<size_t>(j0)].first, y1 = down[static_cast<size_t>(j1 - 1)].second + 1;
  // Across each of those picture rows first, then down.
  std::vector<uint32_t> rows(static_cast<size_t>(w) * (y1 - y0));
  for (int y = y0; y < y1; ++y) {
    const uint32_t* src = &in.pixels[static_cast<size_t>(y) * in.width];
    uint32_t* dst = &rows[static_cast<size_t>(y - y0) * w];
    for (int x = 0; x < w; ++x) {
      const Tap& t = across[static_cast<size_t>(x)];
      dst[x] = Mix(src[t.first], src[t.second], t.weight);
    }
  }
  for (int y = j0; y < j1; ++y) {
    const Tap& t = down[static_cast<size_t>(y)];
    const uint32_t* p = &rows[static_cast<size_t>(t.first - y0) * w];
    uint32_t* dst = &out[static_cast<size_t>(y) * w];
    if (t.weight == 0) {
      std::memcpy(dst, p, static_cast<size_t>(w) * sizeof(uint32_t));
      continue;
    }
    const uint32_t* q = &rows[static_cast<size_t>(t.second - y0) * w];
    for (int x = 0; x < w; ++x) dst[x] = Mix(p[x], q[x], t.weight);
  }
  return {j0, j1};
}

OutputRows SharpView::Update(const Frame& frame, int w, int h) {
  const bool same = w == w_ && h == h_ && frame.width == before_.width && frame.height == before_.height &&
                    frame.pixels.size() == before_.pixels.size();
  // One span covers all changes: if rows 10 and 300 differ, everything from 10 to 300 is scaled
  // again.
  int first = 0, end = frame.height;
  if (same) {
    const size_t stride = static_cast<size_t>(frame.width);
    auto rowDiffers = [&](int y) {
      return std::memcmp(&frame.pixels[y * stride], &before_.pixels[y * stride], stride * sizeof(uint32_t)) != 0;
    };
    while (first < end && !rowDiffers(first)) ++first;
    while (end > first && !rowDiffers(end - 1)) --end;
    if (first == end) return {};
  } else {
    w_ = w, h_ = h;
    // ScaleSharpRows refuses a buffer of another size, so it is resized before the call, and the
    // whole frame is then redrawn.
    out_.assign(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0), 0);
  }
  before_ = frame;
  return ScaleSharpRows(frame, first, end, w, h, out_);
}

ViewLayout FitPicture(int frameW, int frameH, int aspectX, int aspectY, bool aspect, int winW, int winH) {
  ViewLayout l;
  if (frameW <= 0 || frameH <= 0 || winW <= 0 || winH <= 0) return l;
  int64_t sw, sh;
  Shape(frameW, frameH, aspectX, aspectY, aspect, sw, sh);
  // Compares the two shapes by cross-multiplying. For 3200:2400 in 1920x1080 the height is the
  // limit: the picture becomes 1440x1080, with 240 pixels free on either side.
  if (static_cast<int64_t>(winW) * sh <= static_cast<int64_t>(winH) * sw) {
    l.w = winW;
    l.h = static_cast<int>((static_cast<int64_t>(winW) * sh + sw / 2) / sw);
  } else {
    l.h = winH;
    l.w = static_cast<int>((static_cast<int64_t>(winH) * sw + sh / 2) / sh);
  }
  l.w = std::clamp(l.w, 1, winW);
  l.h = std::clamp(l.h, 1, winH);
  l.x = (winW - l.w) / 2;
  l.y = (winH - l.h) / 2;
  l.prescaleX = std::max(1, l.w / frameW);
  l.prescaleY = std::max(1, l.h / frameH);
  return l;
}

void DisplaySize(int frameW, int frameH, int aspectX, int aspectY, bool aspect, int scale, int& w, int& h) {
  int64_t sw, sh;
  Shape(frameW, frameH, aspectX, aspectY, aspect, sw, sh);
  // Keep the frame's width and stretch the height to the shape (640x400 -> 640x480).
  w = frameW * scale;
  // Rounding comes before the scale, so the height at scale 3 is exactly three times that at scale
  // 1.
  h = static_cast<int>((static_cast<int64_t>(frameW) * sh + sw / 2) / sw) * scale;
}

// A point outside is moved to the nearest picture edge and reported as false. The frame must be at
// least 1x1 for the clamps to have a valid range.
bool WindowToPicture(const ViewLayout& l, int frameW, int frameH, int wx, int wy, int& px, int& py) {
  bool inside = l.w > 0 && l.h > 0 && wx >= l.x && wy >= l.y && wx < l.x + l.w && wy < l.y + l.h;
  if (l.w <= 0 || l.h <= 0) {
    px = py = 0;
    return false;
  }
  px = std::clamp(static_cast<int>(static_cast<int64_t>(wx - l.x) * frameW / l.w), 0, frameW - 1);
  py = std::clamp(static_cast<int>(static_cast<int64_t>(wy - l.y) * frameH / l.h), 0, frameH - 1);
  if (wx < l.x) px = 0;
  if (wy < l.y) py = 0;
  return inside;
}

void ScaleNearest(const Frame& in, int nx, int ny, std::vector<uint32_t>& out) {
  const size_t outW = static_cast<size_t>(in.width) * nx;
  out.resize(outW * in.height * ny);
  for (int y = 0; y < in.height; ++y) {
    const uint32_t* src = &in.pixels[static_cast<size_t>(y) * in.width];
    uint32_t* dst = &out[static_cast<size_t>(y) * ny * outW];
    if (nx == 1) {
      std::memcpy(dst, src, outW * sizeof(uint32_t));
    } else {
      for (int x = 0; x < in.width; ++x) std::fill_n(dst + static_cast<size_t>(x) * nx, nx, src[x]);
    }
    // The first output row of each group is built once and then copied, so nx and ny must be at
    // least 1.
    for (int r = 1; r < ny; ++r) std::memcpy(dst + r * outW, dst, outW * sizeof(uint32_t));
  }
}

}  // namespace zv
