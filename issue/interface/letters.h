// A rounded stroke alphabet for the logotype: only the letters and digits the bars spell.
#pragma once
#include <string_view>

#include "shapes.h"

namespace things {

// The text as one shape, its baseline at y, its first letter at x. `size` is the cap height
// in pixels and `weight` the stroke's half-width as a fraction of it; letters are spaced by
// `tracking` of the size beyond their strokes. Sets *width to the run's width when given.
// Throws std::invalid_argument for a character the alphabet does not have.
Shape Lettering(std::string_view text, double x, double y, double size, double weight, double tracking,
                double* width = nullptr);

}  // namespace things
