#include "reader/toolbar.h"

#include "reader/zv17_state.h"

namespace zv {

void ClearToolbarDrawn(Toolbar& toolbar) {
  for (auto& page : toolbar.toolbarDrawn) page.fill(0);
}

void DrawToolbar(Zv17& z) {
  auto& drawn = z.toolbar.toolbarDrawn[z.display.DrawPage == 0 ? 0 : 1];
  for (int b = 1; b <= kToolbarButtons; ++b) {
    uint8_t s = z.toolbar.toolbarState[b];
    if ((s != kEnabled && s != kDisabled) || s == drawn[b]) continue;
    const ToolbarButton& button = kToolbarButtonsTable[b];
    uint8_t first = s == kEnabled ? button.enabledImage1 : button.disabledImage1;
    uint8_t second = s == kEnabled ? button.enabledImage2 : button.disabledImage2;
    if (z.images.buttons[first]) PutImage(z.pc, z.display, button.x1, kToolbarY, z.images.buttons[first]);
    if (button.x2 >= 0 && z.images.buttons[second]) PutImage(z.pc, z.display, button.x2, kToolbarY, z.images.buttons[second]);
    drawn[b] = s;
  }
}

void MenuToolbar(Zv17& z) {
  auto& state = z.toolbar.toolbarState;
  state[1] = state[2] = state[4] = state[5] = kDisabled;
  state[3] = z.nav.currentMenu >= 2 ? kEnabled : kDisabled;
  state[6] = state[9] = kEnabled;
  state[7] = AnyBookmarkSet(z.config.bookmarks) ? kEnabled : kDisabled;
  state[8] = z.music.state != music::kNoCard ? kEnabled : kDisabled;
  DrawToolbar(z);
}

void ToolbarOnly(Zv17& z, int enabled) {
  for (int b = 1; b <= kToolbarButtons; ++b) z.toolbar.toolbarState[b] = b == enabled ? kEnabled : kDisabled;
  DrawToolbar(z);
}

}  // namespace zv
