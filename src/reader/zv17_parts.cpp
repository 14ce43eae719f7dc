#include "reader/zv17_parts.h"

#include "reader/zv17_state.h"

namespace zv {

InlinePictureParts InlinePicturePartsOf(Zv17& z) {
  return {z.pc, z.archive, z.content, z.picture, z.article.blockBuffer, z.workingPalette, z.shutdown};
}

}  // namespace zv
