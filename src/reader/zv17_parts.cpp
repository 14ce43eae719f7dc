#include "reader/zv17_parts.h"

#include "reader/zv17_state.h"

namespace zv {

ExitParts ExitPartsOf(Zv17& z) {
  return {z.pc, z.config, z.workingPalette, z.article, z.picture, z.images, z.shutdown};
}

FrameParts FramePartsOf(Zv17& z) {
  return {z.pc, z.display, z.toolbar, z.images, z.archive, z.config, z.nav, z.music.state, z.shutdown};
}

InlinePictureParts InlinePicturePartsOf(Zv17& z) {
  return {z.pc, z.archive, z.content, z.picture, z.article.blockBuffer, z.workingPalette, z.shutdown};
}

}  // namespace zv
