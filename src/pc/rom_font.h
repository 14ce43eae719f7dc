// The VGA adapter's own 8x16 character set (code page 437), as its ROM holds it.
#pragma once
#include <array>
#include <cstdint>

namespace zv {
// 256 glyphs of 16 rows, row 0 first; bit 7 of a row byte is the leftmost pixel.
extern const std::array<uint8_t, 4096> kRomFont8x16;
}  // namespace zv
