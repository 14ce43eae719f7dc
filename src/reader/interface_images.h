// The interface graphics of ZVTHINGS.DAT: the buttons, the status background, the cursors and the
// radio buttons, as loaded at start-up.
#pragma once
#include <array>
#include <cstdint>

#include "content/heap_blocks.h"
#include "gfx/cursor.h"

namespace zv {

// The block sizes count the display's image header.
static_assert(kImageHeaderBytes == 4 && kSmallButtonBytes == 33 * 33 + kImageHeaderBytes);
inline constexpr int kRadioBytes = 27 * 27 + kImageHeaderBytes;  // 733

// The interface graphics of ZVTHINGS.DAT as the screens draw them.
struct InterfaceImages {
  std::array<uint8_t*, kButtonImages + 1> buttons{};  // 1..22, guarded blocks
  uint8_t* statusBackground = nullptr;
  std::array<std::array<uint8_t, kCursorImageBytes>, 4> cursors{};  // 1..3
  std::array<uint8_t, kRadioBytes> radioOff{}, radioOn{};
};

}  // namespace zv
