// Graphics-mode pictures in the terminal, drawn by libchafa: half blocks (or sextants) in any
// terminal, sixels or kitty images where the terminal can show them.
#pragma once
#include <memory>
#include <string>

#include "host/common/frame.h"
#include "host/term/term_screen.h"

namespace zv {

enum class PictureStyle { HalfBlocks, Sextants, Sixels, Kitty };

// The style for this terminal: `request` is ZV17B_PICTURES (blocks, sextants, sixels, kitty or
// empty for the best the terminal offers); pixel styles need the cell size in pixels and are not
// tried inside tmux or screen, which do not pass them on. Unknown requests give half blocks.
PictureStyle ChoosePictureStyle(const char* request, bool terminalHasSixels, bool terminalHasKitty,
                                bool cellPixelsKnown, bool multiplexer);

class TermPicture {
 public:
  TermPicture();
  ~TermPicture();
  TermPicture(const TermPicture&) = delete;
  TermPicture& operator=(const TermPicture&) = delete;

  bool HasSixels() const;
  bool HasKitty() const;

  // Appends what draws `frame` into `cols` x `rows` terminal cells from cell (x0, y0), counted
  // from 0; a cell is `cellW` x `cellH` pixels (used by the pixel styles).
  void Draw(const Frame& frame, PictureStyle style, TermColours colours, int x0, int y0, int cols, int rows, int cellW,
            int cellH, std::string& out);

 private:
  struct Chafa;
  std::unique_ptr<Chafa> chafa_;
};

}  // namespace zv
