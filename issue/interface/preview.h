// A picture of what the frame looks like in the reader: a menu screen composed from the
// member's images, for looking at while drawing them.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "canvas.h"
#include "things_file.h"

namespace things {

// A composed screen and the palette it is shown with.
struct Screen {
  Canvas pixels;
  Palette palette;
};

// A 640×400 menu screen: both bars, the toolbar, a list with its third row highlighted, the
// marks and the three cursor shapes. With a charset (4,096 bytes, 16 rows a glyph, bit 7
// leftmost) the header, the captions and the mark numbers are written too.
Screen ComposeMenuScreen(const Things& things, const std::optional<std::vector<uint8_t>>& charset);

// The viewer's help screen: every key in both looks, as the reader lays them out there.
Screen ComposeKeySheet(const Things& things, const std::optional<std::vector<uint8_t>>& charset);

// The settings screen with its marks, labels and sliders, on the default settings.
Screen ComposeSettingsScreen(const Things& things, const std::optional<std::vector<uint8_t>>& charset);

// The screen through its palette as PNG bytes, each pixel repeated scale × scale times.
std::vector<uint8_t> PreviewPng(const Screen& screen, int scale);

}  // namespace things
