// The PCX picture loader: one 256-colour picture member shown full screen and centred in the
// mode its size asks for, until a key or the left button; the palette is black again after.
#pragma once
#include <cstdint>
#include <string_view>

#include "gfx/display.h"

namespace zv {

class Pc;
struct Archive;
struct Mouse;

// Which mode the screen is in as far as the loader knows.
namespace picture_mode {
inline constexpr uint8_t kNone = 0, kVga320x200 = 1, kVbe640x400 = 2, kVbe640x480 = 3;
}

// The mode a picture of row length w (already even) and h rows asks for, and its X0.
uint8_t PictureModeFor(int w, int h);
int PictureX0(uint8_t mode, int w);

// Shows member `name` (colour false: in grey) and waits for a key or the left button, then
// discards the waiting keys. Leaves the screen in the picture's mode with a black palette and
// `pictureMode` updated. A missing member or a mode that cannot be set runs `shutdown` and ends
// the program with 0; an I/O error on the archive runs `shutdown`, prints the error number and
// ends the program with it. Rows beyond the mode's screen and pixels past 640 columns are
// dropped; a short member leaves the undecoded rows as they were.
void ShowPicture(Pc& pc, Display& display, const Archive& archive, const Mouse& mouse, std::string_view name,
                 bool colour, uint8_t& pictureMode, const ShutdownHook& shutdown);

}  // namespace zv
