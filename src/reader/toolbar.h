// The nine toolbar buttons on the bottom bar, shared by the menu screen and the viewer: the
// wanted state of each and what was last drawn on each page, so a redraw touches only changes.
#pragma once
#include <array>
#include <cstdint>

#include "content/bookmark.h"

namespace zv {

class Pc;
struct Display;
struct InterfaceImages;

inline constexpr int kToolbarButtons = 9;
inline constexpr int16_t kToolbarY = 349;
inline constexpr uint8_t kEnabled = 1, kDisabled = 2;

struct Toolbar {
  std::array<uint8_t, kToolbarButtons + 1> toolbarState{};  // 1..9
  // Per page (1: DrawPage 0, 2: DrawPage 400) and button; 0 = nothing drawn. 20 bytes.
  std::array<std::array<uint8_t, kToolbarButtons + 1>, 2> toolbarDrawn{};
};

struct ToolbarButton {
  int16_t x1, x2;  // x of its image(s); x2 = -1 when it has one
  uint8_t enabledImage1, enabledImage2, disabledImage1, disabledImage2;
};
inline constexpr std::array<ToolbarButton, kToolbarButtons + 1> kToolbarButtonsTable{{
    {0, 0, 0, 0, 0, 0},
    {19, 64, 2, 6, 1, 5},
    {109, 154, 8, 4, 7, 3},
    {199, -1, 16, 0, 15, 0},
    {244, -1, 20, 0, 19, 0},
    {377, -1, 18, 0, 17, 0},
    {422, -1, 12, 0, 11, 0},
    {467, -1, 14, 0, 13, 0},
    {512, -1, 22, 0, 21, 0},
    {591, -1, 10, 0, 9, 0},
}};

void ClearToolbarDrawn(Toolbar& toolbar);
void DrawToolbar(Pc& pc, Display& display, Toolbar& toolbar, const InterfaceImages& images);
// The menus' buttons: back from a submenu, bookmarks when one is set, the jukebox with a sound card.
void MenuToolbar(Pc& pc, Display& display, Toolbar& toolbar, const InterfaceImages& images, uint8_t currentMenu,
                 const Bookmarks& bookmarks, uint8_t musicState);
// Every button disabled except `enabled` (0: none).
void ToolbarOnly(Pc& pc, Display& display, Toolbar& toolbar, const InterfaceImages& images, int enabled);

}  // namespace zv
