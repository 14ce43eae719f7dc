// The running reader's state as its screens and loaders take it: each part list made from the
// whole state in one place, for the program's entry and for tests.
#pragma once

#include "reader/exit_screen.h"
#include "reader/inline_picture_loader.h"
#include "reader/menu_screen.h"
#include "reader/startup.h"
#include "reader/viewer.h"

namespace zv {

struct Zv17;

ExitParts ExitPartsOf(Zv17& z);
FrameParts FramePartsOf(Zv17& z);
InlinePictureParts InlinePicturePartsOf(Zv17& z);
MenuParts MenuPartsOf(Zv17& z);
ViewerParts ViewerPartsOf(Zv17& z);

}  // namespace zv
