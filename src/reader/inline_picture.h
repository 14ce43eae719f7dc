// Pictures placed inside articles: the one picture of the page found in the picture table,
// decoded once into strips of one text row each, its own palette band 160-230, the strips put
// over the text rows they cover.
#pragma once
#include <array>
#include <cstdint>

#include "reader/inline_picture_decoder.h"

namespace zv {

class Pc;
struct Display;

struct InlinePicture {
  uint8_t loadedPicture = 0;  // 0 = none
  uint8_t stripCount = 0;     // strips in memory
  uint8_t lastStripHeight = 0;
  int16_t width = 0;  // of the strips
  int16_t firstLine = 0, x = 0;
  std::array<uint8_t*, kMaxStrips + 1> pictureStrips{};  // 1..13, guarded blocks
  bool largePictureAvailable = false;
  uint32_t decodeCount = 0;  // pictures decoded in this run
};

// The loaded picture's strips on the text rows 1-16 they cover, on DrawPage.
void DrawPictureStrips(Pc& pc, Display& display, const InlinePicture& pic, int16_t topLine);
void FreeInlinePicture(Pc& pc, InlinePicture& pic);
// Entries 160-230 to the DAC from workingPalette as stored: the band bypasses channelOrder.
void WritePictureBand(Pc& pc, const std::array<uint8_t, 768>& workingPalette);

}  // namespace zv
