#include "reader/viewer.h"

#include <algorithm>

#include "pc/pc.h"
#include "pc/zoz2.h"
#include "reader/article_store.h"
#include "reader/inline_picture.h"
#include "reader/inline_picture_loader.h"
#include "reader/menu_frame.h"
#include "reader/zv17_parts.h"
#include "reader/zv17_state.h"

namespace zv {

using zv::operator""_z;

namespace {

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
constexpr HelpImage kViewerHelpImages[] = {
    // The four movement buttons enabled, then disabled.
    {88, 84, 2}, {128, 84, 6}, {168, 84, 8}, {208, 84, 4},
    {88, 124, 1}, {128, 124, 5}, {168, 124, 7}, {208, 124, 3},
    // Back, large picture, export, bookmarks: enabled and disabled side by side.
    {168, 164, 16}, {208, 164, 15},
    {168, 204, 20}, {208, 204, 19},
    {168, 244, 18}, {208, 244, 17},
    {168, 284, 14}, {208, 284, 13},
};

}  // namespace

std::string PositionLineText(int16_t topLine, int16_t lineCount) {
  int last = std::min<int>(topLine + kTextRows - 1, lineCount);
  // An empty article has nothing left to read.
  int percent = lineCount > 0 ? (last * 200 + lineCount) / (2 * lineCount) : 100;
  return "Sor :  " + RightAligned(last, 4) + " / " + RightAligned(lineCount, 4) + "  (" + RightAligned(percent, 3) +
         "%)";
}

void DrawArticleHeader(Zv17& z, uint8_t slot) {
  const ContentEntry& e = z.content.slots[slot];
  ClearHeaderFields(z.pc, z.display);
  DrawText(z.pc, z.display, z.text, 8, 48, e.author.view(), 254);
  DrawText(z.pc, z.display, z.text, 328, 48, e.title.view(), 254);
}

void DrawPositionLine(Zv17& z, const Viewer& v) {
  DrawText(z.pc, z.display, z.text, 24, 5, PositionLineText(v.topLine, z.article.lineCount), 120);
}

void DrawArticlePage(Zv17& z, uint8_t slot, int16_t topLine) {
  SelectPagePicture(InlinePicturePartsOf(z), slot, topLine);
  uint8_t* line = LineAt(z.article, topLine);
  for (int r = 1; r <= kTextRows && line; ++r) {
    DrawText(z.pc, z.display, z.text, 0, static_cast<int16_t>(56 + 16 * r), LineText(line), 255);
    line = NextLine(line);
  }
  DrawPictureStrips(z.pc, z.display, z.picture, topLine);
}

void SetViewerButtons(Zv17& z, const Viewer& v) {
  auto& state = z.toolbar.toolbarState;
  auto on = [](bool enabled) { return enabled ? kEnabled : kDisabled; };
  state[1] = on(v.topLine + 15 < z.article.lineCount);
  state[2] = on(v.topLine > 1);
  state[3] = kEnabled;
  state[4] = on(z.picture.largePictureAvailable);
  state[5] = on(v.exportAllowed);
  state[6] = state[7] = kEnabled;
  state[8] = kDisabled;
  state[9] = kEnabled;
  DrawToolbar(z.pc, z.display, z.toolbar, z.images);
}

void DrawViewerHelp(Zv17& z) {
  ClearScreenArea(z.pc, z.display);
  ClearHeaderFields(z.pc, z.display);
  for (const HelpText& t : kViewerHelpTexts) DrawText(z.pc, z.display, z.text, t.x, t.y, t.text, t.colour);
  for (const HelpImage& i : kViewerHelpImages)
    if (const uint8_t* image = z.images.buttons[i.image]) PutImage(z.pc, z.display, i.x, i.y, image);
  ToolbarOnly(z.pc, z.display, z.toolbar, z.images, 3);
}

}  // namespace zv
