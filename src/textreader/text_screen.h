// ZV17B's fixed screen parts (title bar, background) and its framed menus.
#pragma once
#include <cstdint>
#include <string_view>

#include "content/text_content.h"

namespace zv {

struct TextMenuParts;
struct TextScreen;
struct TextSettings;

void DrawTitleBar(const TextScreen& screen, const TextSettings& settings);
void DrawArticleTitleBar(const TextScreen& screen, const TextSettings& settings, std::string_view caption);
void DrawBackground(const TextScreen& screen, const TextSettings& settings);

struct MenuGeometry {
  int count = 0, maxLen = 0, left = 1, right = 80, top = 1;
};
MenuGeometry MenuGeometryOf(const TextContentEntries& entries, int menu);
// The content-table number of the k-th entry of `menu` (0 when there is none).
int MenuEntry(const TextContentEntries& entries, int menu, int k);

void DrawMenu(const TextScreen& screen, const TextSettings& settings, const TextContentEntries& entries, int menu);
void ToggleHighlight(const TextScreen& screen, const TextSettings& settings, int firstColumn, int row, int lastColumn);
// key x 2000 + entry, key 13 (chosen) or 27 (left).
int32_t RunMenu(const TextMenuParts& parts, int menu);

}  // namespace zv
