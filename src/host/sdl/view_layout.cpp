#include "host/sdl/view_layout.h"

#include <algorithm>
#include <cstring>

namespace zv {
namespace {

// The display shape as a width:height pair.
void Shape(int frameW, int frameH, int aspectX, int aspectY, bool aspect, int64_t& sw, int64_t& sh) {
  sw = frameW, sh = frameH;
  if (aspect && aspectX > 0 && aspectY > 0) sw *= aspectX, sh *= aspectY;
}

}  // namespace

ViewLayout FitPicture(int frameW, int frameH, int aspectX, int aspectY, bool aspect, int winW, int winH) {
  ViewLayout l;
  if (frameW <= 0 || frameH <= 0 || winW <= 0 || winH <= 0) return l;
  int64_t sw, sh;
  Shape(frameW, frameH, aspectX, aspectY, aspect, sw, sh);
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
  h = static_cast<int>((static_cast<int64_t>(frameW) * sh + sw / 2) / sw) * scale;
}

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
    for (int r = 1; r < ny; ++r) std::memcpy(dst + r * outW, dst, outW * sizeof(uint32_t));
  }
}

}  // namespace zv
