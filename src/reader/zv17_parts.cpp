#include "reader/zv17_parts.h"

#include "reader/zv17_state.h"

namespace zv {

ExitParts ExitPartsOf(Zv17& z) {
  return {z.pc, z.config, z.workingPalette, z.article, z.picture, z.images, z.shutdown};
}

InlinePictureParts InlinePicturePartsOf(Zv17& z) {
  return {z.pc, z.archive, z.content, z.picture, z.article.blockBuffer, z.workingPalette, z.shutdown};
}

}  // namespace zv
