// The magazine's logo: letters of a console font blown up, rounded, chromed and bevelled, with
// an outline and a drop shadow, the way the demo groups drew their titles.
#pragma once
#include <string_view>

#include "canvas.h"
#include "font.h"

namespace pictures {

enum class LogoStyle {
  kChrome,  // sky-blue over a dark horizon over gold
  kFire,    // white-hot to red
  kIce,     // white to deep blue
};

struct LogoPlacement {
  float cx, top;  // centre column and top row of the letters
  float sx, sy;   // enlargement of the font's pixels
};

// Draws text as a logo. Returns the width drawn, in pixels.
int DrawLogo(Canvas& c, const PsfFont& font, std::string_view text, LogoPlacement at, LogoStyle style);

}  // namespace pictures
