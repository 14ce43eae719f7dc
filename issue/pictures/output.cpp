/*
 * Turns a float canvas into a palettised image: pixels become 8-bit RGBA, libimagequant chooses a
 * palette and remaps them, and both palette and indices are copied out. If black is wanted in
 * entry 0, it is pinned before quantising and moved there afterwards. The library objects sit in
 * owning pointers, so the throws along the way release them.
 */
#include "output.h"

#include <libimagequant.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>

namespace pictures {

zvdat::PcxImage Quantise(const Canvas& canvas, int colours, float dither, bool blackZero) {
  const int w = canvas.width(), h = canvas.height();
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < canvas.pixels().size(); ++i) {
    const Rgb& c = canvas.pixels()[i];
    // Clamping comes first because a component above 1 would wrap in the cast to a byte; rounding
    // takes 0.5 to 128.
    rgba[4 * i] = static_cast<uint8_t>(std::lround(Clamp01(c.r) * 255));
    rgba[4 * i + 1] = static_cast<uint8_t>(std::lround(Clamp01(c.g) * 255));
    rgba[4 * i + 2] = static_cast<uint8_t>(std::lround(Clamp01(c.b) * 255));
    rgba[4 * i + 3] = 255;
  }
  std::unique_ptr<liq_attr, void (*)(liq_attr*)> attr(liq_attr_create(), liq_attr_destroy);
  if (!attr || liq_set_max_colors(attr.get(), colours) != LIQ_OK || liq_set_speed(attr.get(), 3) != LIQ_OK) {
    throw std::runtime_error("cannot set up the quantiser");
  }
  // The library keeps a pointer to these pixels instead of copying them, so rgba has to outlive
  // image; being declared earlier, it is destroyed later.
  std::unique_ptr<liq_image, void (*)(liq_image*)> image(liq_image_create_rgba(attr.get(), rgba.data(), w, h, 0),
                                                         liq_image_destroy);
  if (!image) throw std::runtime_error("quantiser refused the picture");
  if (blackZero && liq_image_add_fixed_color(image.get(), liq_color{0, 0, 0, 255}) != LIQ_OK)
    throw std::runtime_error("quantiser refused black");
  liq_result* raw = nullptr;
  if (liq_image_quantize(image.get(), attr.get(), &raw) != LIQ_OK) {
    throw std::runtime_error("quantiser failed");
  }
  std::unique_ptr<liq_result, void (*)(liq_result*)> result(raw, liq_result_destroy);
  liq_set_dithering_level(result.get(), dither);

  zvdat::PcxImage out;
  out.width = w;
  out.height = h;
  out.pixels.resize(static_cast<size_t>(w) * h);
  if (liq_write_remapped_image(result.get(), image.get(), out.pixels.data(), out.pixels.size()) != LIQ_OK) {
    throw std::runtime_error("quantiser could not remap the picture");
  }
  // Read after the remapping, which may still adjust the palette.
  const liq_palette* pal = liq_get_palette(result.get());
  for (unsigned i = 0; i < pal->count && i < 256; ++i) {
    out.palette[3 * i] = pal->entries[i].r;
    out.palette[3 * i + 1] = pal->entries[i].g;
    out.palette[3 * i + 2] = pal->entries[i].b;
  }
  if (blackZero) {
    // The fixed black may sit anywhere in the palette: swap it into entry 0.
    unsigned black = 0;
    while (black < pal->count && (pal->entries[black].r | pal->entries[black].g | pal->entries[black].b) != 0) ++black;
    if (black == pal->count) throw std::runtime_error("quantiser dropped black");
    for (int k = 0; k < 3; ++k) std::swap(out.palette[3 * black + k], out.palette[k]);
    // The indices must follow the palette swap: with black at 5, pixels of 5 become 0 and those of
    // 0 become 5, leaving the picture unchanged. With black already at 0 nothing changes.
    for (uint8_t& p : out.pixels) p = p == black ? 0 : p == 0 ? static_cast<uint8_t>(black) : p;
  }
  return out;
}

}  // namespace pictures
