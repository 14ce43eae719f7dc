// ZV17B's fixed screen parts (title bar, background) and its framed menus.
#pragma once
#include <cstdint>
#include <string_view>

namespace zv {

struct TextReader;

void DrawTitleBar(TextReader& r);
void DrawArticleTitleBar(TextReader& r, std::string_view caption);
void DrawBackground(TextReader& r);

struct MenuGeometry {
  int count = 0, maxLen = 0, left = 1, right = 80, top = 1;
};
MenuGeometry MenuGeometryOf(const TextReader& r, int menu);
// The content-table number of the k-th entry of `menu` (0 when there is none).
int MenuEntry(const TextReader& r, int menu, int k);

void DrawMenu(TextReader& r, int menu);
void ToggleHighlight(TextReader& r, int firstColumn, int row, int lastColumn);
// key x 2000 + entry, key 13 (chosen) or 27 (left).
int32_t RunMenu(TextReader& r, int menu);

}  // namespace zv
