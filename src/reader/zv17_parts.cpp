#include "reader/zv17_parts.h"

#include "reader/zv17_state.h"

namespace zv {

ViewerParts ViewerPartsOf(Zv17& z) {
  return {z.pc, z.display, z.cursor, z.text, z.toolbar, z.images, z.mouse, z.archive, z.content, z.config,
          z.article, z.picture, z.workingPalette, z.selectedColour, z.pictureMode, z.nav, z.music.state,
          z.shutdown};
}

// The others through the viewer's: their references are to the state's parts, not to the
// temporary that hands them on.
ExitParts ExitPartsOf(Zv17& z) { return ViewerPartsOf(z).Exit(); }
FrameParts FramePartsOf(Zv17& z) { return ViewerPartsOf(z).Frame(); }
InlinePictureParts InlinePicturePartsOf(Zv17& z) { return ViewerPartsOf(z).Pictures(); }

MenuParts MenuPartsOf(Zv17& z) { return {ViewerPartsOf(z), z.content, z.nav, z.music}; }

}  // namespace zv
