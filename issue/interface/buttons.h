// The toolbar's button images: a bevelled metal key with an icon, each in an enabled look
// (raised, coloured icon) and a disabled one (flatter, the icon engraved in grey).
#pragma once
#include <vector>

#include "canvas.h"

namespace things {

inline constexpr int kButtonSize = 33;
inline constexpr int kWideButtonWidth = 67;
inline constexpr int kButtonImageCount = 22;

// Images 1 to 22 in file order (element 0 is image 1). Odd numbers are the disabled looks,
// the even number after each its enabled look: 1/2 line down, 3/4 line up, 5/6 page down,
// 7/8 page up, 9/10 exit, 11/12 help, 13/14 bookmarks, 15/16 back, 17/18 export,
// 19/20 large picture, 21/22 jukebox (the wide one).
std::vector<Canvas> ButtonImages();

}  // namespace things
