// The in-article picture from the archive: which one the page shows, and decoding it into strips.
#pragma once
#include <array>
#include <cstdint>

#include "gfx/display.h"
#include "reader/article_store.h"

namespace zv {

class Pc;
struct Archive;
struct ContentTable;
struct InlinePicture;

// What finding and loading the page's picture touches.
struct InlinePictureParts {
  Pc& pc;
  const Archive& archive;
  const ContentTable& content;  // the picture table
  InlinePicture& picture;
  std::array<uint8_t, kBlockBytes>& blockBuffer;  // the article store's, shared with the loader
  std::array<uint8_t, 768>& workingPalette;       // the band 160-230 is the picture's
  const ShutdownHook& shutdown;                   // the way out on a missing member, an I/O error or no memory
};

// Finds the page's picture (the highest number that meets lines topLine..topLine + 15) and
// loads it unless it is the loaded one. A page without a picture keeps the loaded one.
void SelectPagePicture(const InlinePictureParts& parts, uint8_t slot, int16_t topLine);
// Decodes member n + ".PCX" into strips and sets the palette band (a missing member ends the
// program).
void LoadInlinePicture(const InlinePictureParts& parts, uint8_t n);

}  // namespace zv
