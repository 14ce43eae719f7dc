/*
 * Draws the whole set of pictures and serialises it into one headerless byte block, where a
 * picture is found only by its position. Encoding starts from the palette and appends block after
 * block, checking each image's dimensions before it is added and the running length at each block
 * boundary. A drift therefore throws std::logic_error at the block where it arises instead of
 * shifting everything behind it.
 */
#include "things_file.h"

#include <stdexcept>
#include <string>

#include "bars.h"
#include "buttons.h"
#include "pointers.h"

namespace things {

Things DrawThings() {
  // The initialisers follow the member order of Things; the two marks share a type, so swapping
  // them would still compile and pass the size checks.
  return Things{WorkingPalette(), ButtonImages(),       BottomBar(),        TopBar(),
                CursorImages(),   SelectionMark(false), SelectionMark(true)};
}

namespace {

void Append(std::vector<uint8_t>& out, const Canvas& image, int width, int height, const char* what) {
  if (image.Width() != width || image.Height() != height) {
    throw std::logic_error(std::string(what) + " is " + std::to_string(image.Width()) + "x" +
                           std::to_string(image.Height()) + ", the reader reads " + std::to_string(width) + "x" +
                           std::to_string(height));
  }
  AppendImage(out, image);
}

// Compares the bytes written so far with the fixed offset, so it must run just before the block it
// names is appended.
void ExpectOffset(const std::vector<uint8_t>& out, int offset, const char* what) {
  if (out.size() != static_cast<size_t>(offset)) {
    throw std::logic_error(std::string(what) + " would start at " + std::to_string(out.size()) + ", not " +
                           std::to_string(offset));
  }
}

}  // namespace

std::vector<uint8_t> EncodeThings(const Things& t) {
  // Checked first because the loops below index buttons up to 21.
  if (t.buttons.size() != kButtonImageCount || t.cursors.size() != 3) {
    throw std::logic_error("wrong number of button or cursor images");
  }
  std::vector<uint8_t> out(t.palette.begin(), t.palette.end());
  ExpectOffset(out, kButtonsOffset, "the button images");
  // These 20 images must fill 22628 - 768 = 21860 bytes, 1093 each, or the next check throws.
  for (int i = 0; i < 20; ++i) Append(out, t.buttons[i], kButtonSize, kButtonSize, "a button image");
  ExpectOffset(out, kWideButtonsOffset, "the wide button images");
  for (int i = 20; i < 22; ++i) Append(out, t.buttons[i], kWideButtonWidth, kButtonSize, "a wide button image");
  ExpectOffset(out, kBottomBarOffset, "the bottom bar");
  Append(out, t.bottomBar, kBarWidth, kBottomBarHeight, "the bottom bar");
  ExpectOffset(out, kTopBarOffset, "the top bar");
  Append(out, t.topBar, kBarWidth, kTopBarHeight, "the top bar");
  ExpectOffset(out, kCursorsOffset, "the cursors");
  for (const Canvas& c : t.cursors) Append(out, c, kCursorSize, kCursorSize, "a cursor");
  ExpectOffset(out, kMarksOffset, "the selection marks");
  Append(out, t.radioOff, kMarkSize, kMarkSize, "radioOff");
  Append(out, t.radioOn, kMarkSize, kMarkSize, "radioOn");
  ExpectOffset(out, kThingsSize, "the end of the member");
  return out;
}

}  // namespace things
