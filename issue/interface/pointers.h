// The mouse cursor's three shapes and the square selection marks.
#pragma once
#include <vector>

#include "canvas.h"

namespace things {

inline constexpr int kCursorSize = 16;
inline constexpr int kHotX = 3, kHotY = 1;  // the reader's hot spot for every shape
inline constexpr int kMarkSize = 27;

// Shape 1 the arrow, 2 the right-edge shape, 3 the left-edge shape; colour 0 is transparent.
std::vector<Canvas> CursorImages();

Canvas SelectionMark(bool crossed);

}  // namespace things
