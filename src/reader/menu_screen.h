// The menu screen: the rows of one menu centred between the bars, a highlight moved by palette
// writes alone, the toolbar, and the choice handed back as key x 2000 + slot.
#pragma once
#include <cstdint>

namespace zv {

struct Zv17;

inline constexpr uint8_t kRebuild = 253;

uint32_t MenuScreen(Zv17& z, uint8_t m);

}  // namespace zv
