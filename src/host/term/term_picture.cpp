/*
 * Turns a frame of pixels into terminal output through chafa, and picks the form that output
 * takes. The constructor looks the terminal up once from the environment; the answer feeds the
 * support queries and is used again whenever a canvas is printed. A drawing repacks the pixels
 * into a byte buffer, sets up a canvas for the wanted style and colours, and appends the printed
 * result to the caller's string with cursor positioning added. Nothing is written to the terminal
 * here, and no earlier frame is compared, so each drawing is a whole picture.
 */
#include "host/term/term_picture.h"

#include <chafa.h>

#include <cstring>
#include <vector>

namespace zv {

struct TermPicture::Chafa {
  ChafaTermInfo* info = nullptr;
  // Kept between drawings so that frames of the same size reuse the allocation.
  std::vector<uint8_t> rgba;
};

PictureStyle ChoosePictureStyle(const char* request, bool terminalHasSixels, bool terminalHasKitty,
                                bool cellPixelsKnown, bool multiplexer) {
  std::string r = request ? request : "";
  if (r == "sextants") return PictureStyle::Sextants;
  if (r == "sixels") return PictureStyle::Sixels;
  if (r == "kitty") return PictureStyle::Kitty;
  // A named style wins over the detection below, so neither the cell size nor a multiplexer is
  // looked at for it.
  if (!r.empty()) return PictureStyle::HalfBlocks;
  if (!cellPixelsKnown || multiplexer) return PictureStyle::HalfBlocks;
  // Kitty is preferred where the terminal has both.
  if (terminalHasKitty) return PictureStyle::Kitty;
  if (terminalHasSixels) return PictureStyle::Sixels;
  return PictureStyle::HalfBlocks;
}

TermPicture::TermPicture() : chafa_(std::make_unique<Chafa>()) {
  gchar** env = g_get_environ();
  // The environment list is a copy that belongs to this constructor, needed only during the
  // lookup.
  chafa_->info = chafa_term_db_detect(chafa_term_db_get_default(), env);
  g_strfreev(env);
}

TermPicture::~TermPicture() {
  if (chafa_->info) chafa_term_info_unref(chafa_->info);
}

bool TermPicture::HasSixels() const {
  // A null info counts as no support.
  return chafa_->info && chafa_term_info_have_seq(chafa_->info, CHAFA_TERM_SEQ_BEGIN_SIXELS);
}

bool TermPicture::HasKitty() const {
  return chafa_->info && chafa_term_info_have_seq(chafa_->info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1);
}

void TermPicture::Draw(const Frame& frame, PictureStyle style, TermColours colours, int x0, int y0, int cols, int rows,
                       int cellW, int cellH, std::string& out) {
  if (frame.width <= 0 || frame.height <= 0 || cols <= 0 || rows <= 0) return;
  // Frame pixels are 0x00RRGGBB; chafa wants bytes in order and an opaque alpha.
  chafa_->rgba.resize(frame.pixels.size() * 4);
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    uint32_t p = frame.pixels[i];
    uint8_t* o = &chafa_->rgba[i * 4];
    // For example, 0x00AA5500 becomes the bytes AA 55 00 FF.
    o[0] = static_cast<uint8_t>(p >> 16), o[1] = static_cast<uint8_t>(p >> 8), o[2] = static_cast<uint8_t>(p),
    o[3] = 255;
  }
  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(symbols,
                               style == PictureStyle::Sextants
                                   ? static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SEXTANT | CHAFA_SYMBOL_TAG_HALF)
                                   : CHAFA_SYMBOL_TAG_HALF);
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, cols, rows);
  chafa_canvas_config_set_symbol_map(config, symbols);
  // In 256 colours chafa keeps to the cube and the greys (240), as the text does: the first
  // sixteen are the terminal theme's.
  chafa_canvas_config_set_canvas_mode(config, colours == TermColours::TrueColour ? CHAFA_CANVAS_MODE_TRUECOLOR
                                              : colours == TermColours::Xterm256 ? CHAFA_CANVAS_MODE_INDEXED_240
                                                                                 : CHAFA_CANVAS_MODE_INDEXED_16);
  ChafaPixelMode pixelMode = style == PictureStyle::Sixels  ? CHAFA_PIXEL_MODE_SIXELS
                             : style == PictureStyle::Kitty ? CHAFA_PIXEL_MODE_KITTY
                                                            : CHAFA_PIXEL_MODE_SYMBOLS;
  chafa_canvas_config_set_pixel_mode(config, pixelMode);
  if (pixelMode != CHAFA_PIXEL_MODE_SYMBOLS) chafa_canvas_config_set_cell_geometry(config, cellW, cellH);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  // The row stride is exactly four bytes a pixel, so the frame's rows must follow each other
  // without padding, width times height pixels in all.
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, chafa_->rgba.data(), frame.width, frame.height,
                               frame.width * 4);
  GString* text = chafa_canvas_print(canvas, chafa_->info);
  // Takes cells counted from 0, while the terminal counts from 1 with the row first: (2, 0) gives
  // row 1, column 3.
  auto moveTo = [&out](int x, int y) { out += "\x1b[" + std::to_string(y + 1) + ";" + std::to_string(x + 1) + "H"; };
  if (pixelMode == CHAFA_PIXEL_MODE_KITTY) out += "\x1b_Ga=d\x1b\\";  // the last picture goes first
  if (pixelMode == CHAFA_PIXEL_MODE_SYMBOLS) {
    // Row by row, each placed: the canvas separates its rows by line feeds.
    const char* p = text->str;
    // The last row has no line feed after it: with "A\nB" the first pass appends A, the second
    // finds no end, appends B and sets p to null, which stops the loop.
    for (int row = 0; row < rows && p; ++row) {
      const char* end = std::strchr(p, '\n');
      moveTo(x0, y0 + row);
      out.append(p, end ? static_cast<size_t>(end - p) : std::strlen(p));
      p = end ? end + 1 : nullptr;
    }
  } else {
    // An image is one unbroken sequence, so only its top left corner is placed.
    moveTo(x0, y0);
    out.append(text->str, text->len);
  }
  out += "\x1b[0m";
  g_string_free(text, TRUE);
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  chafa_symbol_map_unref(symbols);
}

}  // namespace zv
