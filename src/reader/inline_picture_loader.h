// The in-article picture from the archive: which one the page shows, and decoding it into strips.
#pragma once
#include <cstdint>

namespace zv {

struct Zv17;

// Finds the page's picture (the highest number that meets lines topLine..topLine + 15) and
// loads it unless it is the loaded one. A page without a picture keeps the loaded one.
void SelectPagePicture(Zv17& z, uint8_t slot, int16_t topLine);
// Decodes member n + ".PCX" into strips and sets the palette band (a missing member ends the
// program).
void LoadInlinePicture(Zv17& z, uint8_t n);

}  // namespace zv
