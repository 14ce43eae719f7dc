/*
 * Keeps the nine buttons of the bottom bar in step with one array of wanted states. MenuToolbar
 * and ToolbarOnly fill that array and end in DrawToolbar, which paints on the current DrawPage
 * just those buttons whose state differs from the one noted for that page. Code that paints over
 * the buttons by other means has to reset the notes with ClearToolbarDrawn, or they would count as
 * still present.
 */
#include "reader/toolbar.h"

#include "gfx/display.h"
#include "music/song_player.h"
#include "reader/interface_images.h"

namespace zv {

void ClearToolbarDrawn(Toolbar& toolbar) {
  for (auto& page : toolbar.toolbarDrawn) page.fill(0);
}

void DrawToolbar(Pc& pc, Display& display, Toolbar& toolbar, const InterfaceImages& images) {
  auto& drawn = toolbar.toolbarDrawn[display.DrawPage == 0 ? 0 : 1];
  for (int b = 1; b <= kToolbarButtons; ++b) {
    uint8_t s = toolbar.toolbarState[b];
    // A state left at 0 matches neither constant and is skipped, so a button stays undrawn until a
    // caller sets it.
    if ((s != kEnabled && s != kDisabled) || s == drawn[b]) continue;
    const ToolbarButton& button = kToolbarButtonsTable[b];
    uint8_t first = s == kEnabled ? button.enabledImage1 : button.disabledImage1;
    uint8_t second = s == kEnabled ? button.enabledImage2 : button.disabledImage2;
    if (images.buttons[first]) PutImage(pc, display, button.x1, kToolbarY, images.buttons[first]);
    if (button.x2 >= 0 && images.buttons[second]) PutImage(pc, display, button.x2, kToolbarY, images.buttons[second]);
    drawn[b] = s;
  }
}

void MenuToolbar(Pc& pc, Display& display, Toolbar& toolbar, const InterfaceImages& images, uint8_t currentMenu,
                 const Bookmarks& bookmarks, uint8_t musicState) {
  auto& state = toolbar.toolbarState;
  state[1] = state[2] = state[4] = state[5] = kDisabled;
  state[3] = currentMenu >= 2 ? kEnabled : kDisabled;
  state[6] = state[9] = kEnabled;
  state[7] = AnyBookmarkSet(bookmarks) ? kEnabled : kDisabled;
  state[8] = musicState != music::kNoCard ? kEnabled : kDisabled;
  DrawToolbar(pc, display, toolbar, images);
}

void ToolbarOnly(Pc& pc, Display& display, Toolbar& toolbar, const InterfaceImages& images, int enabled) {
  for (int b = 1; b <= kToolbarButtons; ++b) toolbar.toolbarState[b] = b == enabled ? kEnabled : kDisabled;
  DrawToolbar(pc, display, toolbar, images);
}

}  // namespace zv
