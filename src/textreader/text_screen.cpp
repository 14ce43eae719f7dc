// Title bars, background lettering and pattern, the menu box and its highlight.
#include "textreader/text_screen.h"

#include "pc/zoz2.h"
#include "textreader/text_reader.h"

namespace zv {

using zv::operator""_z;

namespace {

void FillRow(const TextScreen& screen, int row, uint8_t attribute) {
  for (int x = 1; x <= 80; ++x) PutCell(screen, x, row, ' ', attribute);
}

}  // namespace

void DrawTitleBar(const TextScreen& screen, const TextSettings& settings) {
  PointerHidden hidden(screen);
  uint8_t a = settings.attributeTable[attr::kHeader];
  FillRow(screen, 1, a);
  std::string_view title = "Zentravolia XVII.";
  for (size_t i = 0; i < title.size(); ++i) PutCell(screen, 33 + static_cast<int>(i), 1, title[i], a);
}

// The caption is right-aligned to end in column 79, so one of 20 characters starts at column 60.
// It is written after the title, which takes columns 1 to 18; a caption of 62 or more characters
// therefore covers the title's end.
void DrawArticleTitleBar(const TextScreen& screen, const TextSettings& settings, std::string_view caption) {
  PointerHidden hidden(screen);
  uint8_t a = settings.attributeTable[attr::kHeader];
  FillRow(screen, 1, a);
  std::string_view title = " Zentravolia XVII.";
  for (size_t i = 0; i < title.size(); ++i) PutCell(screen, 1 + static_cast<int>(i), 1, title[i], a);
  int first = 80 - static_cast<int>(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) PutCell(screen, first + static_cast<int>(i), 1, caption[i], a);
}

void DrawBackground(const TextScreen& screen, const TextSettings& settings) {
  PointerHidden hidden(screen);
  const auto& t = settings.attributeTable;
  if (settings.backgroundStyle == 1) {
    std::string_view text = "Zentravolia XVII.  ";
    int n = 0;
    // The 19-character text runs on from row to row instead of starting again. As 80 leaves 4 when
    // divided by 19, each row begins 4 characters further on, row 2 with Z and row 3 with r, which
    // slants the lettering.
    for (int y = 2; y <= 25; ++y)
      for (int x = 1; x <= 80; ++x, n = (n + 1) % static_cast<int>(text.size())) {
        char c = text[n];
        int a = c >= 'A' && c <= 'Z'   ? attr::kLetteringCapital
                : c >= 'a' && c <= 'z' ? attr::kLetteringSmall
                : c == '.'             ? attr::kLetteringStop
                : c == ' '             ? attr::kLetteringBlank
                                       : attr::kHeader;
        PutCell(screen, x, y, static_cast<uint8_t>(c), t[a]);
      }
  } else if (settings.backgroundStyle == 2) {
    for (int y = 2; y <= 25; ++y)
      for (int x = 1; x <= 80; ++x) PutCell(screen, x, y, 0xB0, t[attr::kPattern]);
  }
}

// Centres a frame of maxLen + 6 columns and count + 4 rows; an odd maxLen adds one column. With 5
// entries and a longest caption of 20, left is 28, right 53 and top 8. The value top is the row
// above the frame, which DrawMenu draws from row 9 to row 17.
MenuGeometry MenuGeometryOf(const TextContentEntries& entries, int menu) {
  MenuGeometry g;
  for (int e = 1; e <= 100; ++e) {
    const TextContentEntry& entry = entries[e];
    if (entry.menu != menu) continue;
    ++g.count;
    if (static_cast<int>(entry.caption.size()) > g.maxLen) g.maxLen = static_cast<int>(entry.caption.size());
  }
  g.left = (80 - (g.maxLen + 6)) / 2 + 1;
  if (g.left < 1) g.left = 1;
  g.right = 81 - g.left;
  g.top = (24 - (g.count + 4)) / 2 + 1;
  return g;
}

// Counts matches in table order, so k is also the row of the menu in which DrawMenu shows the
// entry.
int MenuEntry(const TextContentEntries& entries, int menu, int k) {
  int n = 0;
  for (int e = 1; e <= 100; ++e)
    if (entries[e].menu == menu && ++n == k) return e;
  return 0;
}

void DrawMenu(const TextScreen& screen, const TextSettings& settings, const TextContentEntries& entries, int menu) {
  PointerHidden hidden(screen);
  const auto& t = settings.attributeTable;
  MenuGeometry g = MenuGeometryOf(entries, menu);
  auto frame = [&](int x, int y, uint8_t ch) { PutCell(screen, x, y, ch, t[ch]); };
  frame(g.left, g.top + 1, 0xDA);
  frame(g.right, g.top + 1, 0xB7);
  for (int x = g.left + 1; x < g.right; ++x) frame(x, g.top + 1, 0xC4);
  for (int y = g.top + 2; y <= g.top + g.count + 3; ++y) {
    frame(g.left, y, 0xB3);
    frame(g.right, y, 0xBA);
    // Character 0 fills the inside, and ToggleHighlight relies on it in monochrome to tell the
    // margins from the letters.
    for (int x = g.left + 1; x < g.right; ++x) PutCell(screen, x, y, 0, 0);
  }
  int bottom = g.top + g.count + 4;
  frame(g.left, bottom, 0xD4);
  frame(g.right, bottom, 0xBC);
  for (int x = g.left + 1; x < g.right; ++x) frame(x, bottom, 0xCD);
  for (int k = 1; k <= g.count; ++k) {
    std::string_view caption = entries[MenuEntry(entries, menu, k)].caption.view();
    int n = static_cast<int>(caption.size());
    // Centring splits the spare width: with maxLen 20, a caption of 13 moves 3 columns to the
    // right.
    int x = settings.alignment == 1 ? g.left + 3 + (g.maxLen - n) / 2 : g.left + 3;
    PutText(screen, settings, x, g.top + 2 + k, caption);
  }
}

// XOR makes the call its own undo: a second call with the same range and colour restores the
// cells. Colour 5 gives mask 0x50, so attribute 0x02 becomes 0x52 and then 0x02 again.
void ToggleHighlight(const TextScreen& screen, const TextSettings& settings, int firstColumn, int row, int lastColumn) {
  PointerHidden hidden(screen);
  uint8_t mask = static_cast<uint8_t>(settings.highlightColour << 4);
  for (int x = firstColumn; x <= lastColumn; ++x) {
    if (x < 1 || x > 80 || row < 1 || row > 25) continue;
    uint8_t* c = Cell(screen, x, row);
    // Quirk: in monochrome only the blank margins take the mark; the letters keep their look.
    if (settings.monoMode != 0 && c[0] != 0 && c[0] != 0xFF) continue;
    c[1] ^= mask;
  }
}

}  // namespace zv
