// From a drawn canvas to an archive member: the colours reduced to a palette with
// libimagequant, the result written as PCX.
#pragma once
#include "canvas.h"
#include "formats/pcx.h"

namespace pictures {

// Reduces the canvas to at most `colours` palette entries (indices 0 .. colours − 1), with
// Floyd–Steinberg dithering of the given strength (0 = none, 1 = full). With blackZero, entry 0
// is black: the text-mode reader fills the screen around a picture with colour 0.
zvdat::PcxImage Quantise(const Canvas& canvas, int colours, float dither, bool blackZero = false);

}  // namespace pictures
