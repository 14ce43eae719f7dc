/*
 * Draws, colours and frees the strips that LoadInlinePicture has stored. A loadedPicture of 0
 * makes drawing and freeing do nothing, and strips count from 1.
 */
#include "reader/inline_picture.h"

#include <algorithm>

#include "pc/pc.h"
#include "reader/memory_guard.h"
#include "rtl/palette.h"

namespace zv {

namespace {

// Text row 1 starts at y 72, row 16 at y 312.
int16_t TextRowY(int r) { return static_cast<int16_t>(56 + 16 * r); }

uint32_t StripBytes(int width, int rows) { return static_cast<uint32_t>(width * rows + kImageHeaderBytes); }

}  // namespace

void WritePictureBand(Pc& pc, const std::array<uint8_t, 768>& workingPalette) {
  for (int e = kPictureBandFirst; e < kPictureBandFirst + kPictureBandColours; ++e) {
    const uint8_t* c = workingPalette.data() + 3 * e;
    // The DAC takes six bits per colour, so larger values are cut to 63.
    SetDacEntry(pc, static_cast<uint8_t>(e), std::min<uint8_t>(c[0], 63), std::min<uint8_t>(c[1], 63),
                std::min<uint8_t>(c[2], 63));
  }
}

void DrawPictureStrips(Pc& pc, Display& display, const InlinePicture& pic, int16_t topLine) {
  if (pic.loadedPicture == 0) return;
  for (int r = 1; r <= 16; ++r) {
    int line = topLine + r - 1;
    if (pic.firstLine <= line && line <= pic.firstLine + pic.stripCount - 1)
      PutImage(pc, display, pic.x, TextRowY(r), pic.pictureStrips[line - pic.firstLine + 1]);
  }
}

void FreeInlinePicture(Pc& pc, InlinePicture& pic) {
  if (pic.loadedPicture == 0) return;
  for (int j = 1; j <= pic.stripCount; ++j) {
    // The size must equal the one allocated: only the last strip can have fewer than 16 rows.
    int rows = j < pic.stripCount ? kStripRows : pic.lastStripHeight;
    FreeGuarded(pc, pic.pictureStrips[j], StripBytes(pic.width, rows));
  }
  pic.stripCount = 0;
  pic.loadedPicture = 0;
}

}  // namespace zv
