/*
 * Turns the viewer's position and the loaded article into what stands on DrawPage: header,
 * position line, text rows with picture strips, button states and the help screen. Nothing here
 * flips pages or hides the cursor; the caller does both around these calls, and also clears the
 * text area before DrawArticlePage. DrawArticlePage must run before SetViewerButtons, because it
 * selects the picture whose large version the buttons offer.
 */
#include "reader/viewer.h"

#include <algorithm>

#include "content/content_table.h"
#include "gfx/text.h"
#include "pc/pc.h"
#include "pc/zoz2.h"
#include "reader/article_store.h"
#include "reader/inline_picture.h"
#include "reader/inline_picture_loader.h"
#include "reader/interface_images.h"
#include "reader/menu_frame.h"
#include "reader/toolbar.h"

namespace zv {

using zv::operator""_z;

namespace {

// Pads on the left and never cuts: 7 in width 4 gets three spaces, 12345 stays whole.
std::string RightAligned(int value, size_t width) {
  std::string s = std::to_string(value);
  return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

struct HelpText {
  int16_t x, y;
  std::string_view text;
  uint8_t colour;
};
constexpr HelpText kViewerHelpTexts[] = {
    {8, 48, u8"Zentravolia"_z, 254},
    {328, 48, u8"Segítség!, avagy mi mit csinál?"_z, 254},
    {264, 93, u8"Mozgás (ugye egyértelmű?)"_z, 255},
    {264, 133, u8"Ez is, csak le van tiltva"_z, 255},
    {264, 173, u8"Visszalépés a menübe, aktív / nem az"_z, 255},
    {264, 213, u8"Képkirajzolás (már ha van) (ON/OFF)"_z, 255},
    {264, 253, u8"Állományba mentés"_z, 255},
    {264, 293, u8"Könyvjelző beállítása (bővebben ott)"_z, 255},
};

struct HelpImage {
  int16_t x, y;
  uint8_t image;  // index into images.buttons
};
// Image numbers are those of kToolbarButtonsTable; 16 and 15, for example, are the enabled and
// disabled images of button 3.
constexpr HelpImage kViewerHelpImages[] = {
    // The four movement buttons enabled, then disabled.
    {88, 84, 2},
    {128, 84, 6},
    {168, 84, 8},
    {208, 84, 4},
    {88, 124, 1},
    {128, 124, 5},
    {168, 124, 7},
    {208, 124, 3},
    // Back, large picture, export, bookmarks: enabled and disabled side by side.
    {168, 164, 16},
    {208, 164, 15},
    {168, 204, 20},
    {208, 204, 19},
    {168, 244, 18},
    {208, 244, 17},
    {168, 284, 14},
    {208, 284, 13},
};

}  // namespace

std::string PositionLineText(int16_t topLine, int16_t lineCount) {
  int last = std::min<int>(topLine + kTextRows - 1, lineCount);
  // An empty article has nothing left to read.
  int percent = lineCount > 0 ? (last * 200 + lineCount) / (2 * lineCount) : 100;
  return "Sor :  " + RightAligned(last, 4) + " / " + RightAligned(lineCount, 4) + "  (" + RightAligned(percent, 3) +
         "%)";
}

void DrawArticleHeader(Pc& pc, Display& display, Text& text, const ContentTable& content, uint8_t slot) {
  const ContentEntry& e = content.slots[slot];
  // The fields may still hold other text, such as the help screen's titles, which are drawn at
  // these same two places.
  ClearHeaderFields(pc, display);
  DrawText(pc, display, text, 8, 48, e.author.view(), 254);
  DrawText(pc, display, text, 328, 48, e.title.view(), 254);
}

void DrawPositionLine(Pc& pc, Display& display, Text& text, const ArticleStore& article, const Viewer& v) {
  DrawText(pc, display, text, 24, 5, PositionLineText(v.topLine, article.lineCount), 120);
}

void DrawArticlePage(const InlinePictureParts& pictures, Display& display, Text& text, const ArticleStore& article,
                     uint8_t slot, int16_t topLine) {
  // First, since the strips drawn at the end come from the picture chosen here.
  SelectPagePicture(pictures, slot, topLine);
  Pc& pc = pictures.pc;
  uint8_t* line = LineAt(article, topLine);
  // Row 1 is at y 72 and row 16 at 312. A null line ends the loop early, so short articles leave
  // the lower rows untouched.
  for (int r = 1; r <= kTextRows && line; ++r) {
    DrawText(pc, display, text, 0, static_cast<int16_t>(56 + 16 * r), LineText(line), 255);
    line = NextLine(line);
  }
  DrawPictureStrips(pc, display, pictures.picture, topLine);
}

void SetViewerButtons(Pc& pc, Display& display, Toolbar& toolbar, const InterfaceImages& images,
                      const ArticleStore& article, const InlinePicture& picture, const Viewer& v) {
  auto& state = toolbar.toolbarState;
  auto on = [](bool enabled) { return enabled ? kEnabled : kDisabled; };
  state[1] = on(v.topLine + 15 < article.lineCount);
  state[2] = on(v.topLine > 1);
  state[3] = kEnabled;
  state[4] = on(picture.largePictureAvailable);
  state[5] = on(v.exportAllowed);
  state[6] = state[7] = kEnabled;
  // This button has no click area in the viewer.
  state[8] = kDisabled;
  state[9] = kEnabled;
  DrawToolbar(pc, display, toolbar, images);
}

void DrawViewerHelp(Pc& pc, Display& display, Text& text, Toolbar& toolbar, const InterfaceImages& images) {
  ClearScreenArea(pc, display);
  ClearHeaderFields(pc, display);
  for (const HelpText& t : kViewerHelpTexts) DrawText(pc, display, text, t.x, t.y, t.text, t.colour);
  for (const HelpImage& i : kViewerHelpImages)
    if (const uint8_t* image = images.buttons[i.image]) PutImage(pc, display, i.x, i.y, image);
  // Only Back stays enabled; RebuildPage sets the viewer's own states again afterwards.
  ToolbarOnly(pc, display, toolbar, images, 3);
}

}  // namespace zv
