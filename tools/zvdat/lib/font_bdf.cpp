// placeholder
#include "zvdat/lib/font_bitmap.h"
namespace zvdat::font {
BitmapFont parse_bdf(std::span<const uint8_t>, const std::string& name) { throw FontError(name + ": format not read yet"); }
}  // namespace zvdat::font
