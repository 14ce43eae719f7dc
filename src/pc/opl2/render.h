// The sample loop's paths, for the tests that prove its shortcuts exact.
#pragma once
#include <cstddef>
#include <cstdint>

#include "pc/opl2/opl2.h"

namespace zv::opl2 {

// Render with every channel through the wave and exponent tables, quiet ones too.
void RenderWithoutQuietShortcut(Chip& chip, int16_t* out, size_t count);

}  // namespace zv::opl2
