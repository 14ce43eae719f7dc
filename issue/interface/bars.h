// The frame around every screen: the top bar with the logotype, the position window and the
// header fields, and the bottom bar with the toolbar's sockets and the settings emblem.
#pragma once
#include "canvas.h"

namespace things {

inline constexpr int kBarWidth = 640;
inline constexpr int kTopBarHeight = 79;
inline constexpr int kBottomBarHeight = 71;
inline constexpr int kBottomBarY = 329;  // where the reader puts the bottom bar
inline constexpr int kButtonY = 349;     // the toolbar's top edge on the screen

// Left edges of the toolbar's keys on the screen; the last one is the wide jukebox key.
inline constexpr int kButtonX[] = {19, 64, 109, 154, 199, 244, 377, 422, 467, 512, 591};

Canvas TopBar();
Canvas BottomBar();

}  // namespace things
