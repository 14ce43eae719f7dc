// Title bars, background lettering and pattern, the menu box and its highlight.
#include "textreader/text_screen.h"

#include "pc/zoz2.h"
#include "textreader/text_reader.h"

namespace zv {

using zv::operator""_z;

namespace {

// Hides the pointer for the life of a drawing step.
struct PointerHidden {
  // The destructor shows the pointer again on every way out. The object needs a name: an unnamed
  // temporary would be destroyed at once, before the drawing.
  explicit PointerHidden(TextReader& reader) : r(reader) { HidePointer(r); }
  ~PointerHidden() { ShowPointer(r); }
  TextReader& r;
};

void FillRow(TextReader& r, int row, uint8_t attribute) {
  for (int x = 1; x <= 80; ++x) PutCell(r, x, row, ' ', attribute);
}

}  // namespace

void DrawTitleBar(TextReader& r) {
  PointerHidden hidden(r);
  uint8_t a = r.settings.attributeTable[attr::kHeader];
  FillRow(r, 1, a);
  std::string_view title = "Zentravolia XVII.";
  // The 17 characters fill columns 33-49.
  for (size_t i = 0; i < title.size(); ++i) PutCell(r, 33 + static_cast<int>(i), 1, title[i], a);
}

void DrawArticleTitleBar(TextReader& r, std::string_view caption) {
  PointerHidden hidden(r);
  uint8_t a = r.settings.attributeTable[attr::kHeader];
  FillRow(r, 1, a);
  std::string_view title = " Zentravolia XVII.";
  for (size_t i = 0; i < title.size(); ++i) PutCell(r, 1 + static_cast<int>(i), 1, title[i], a);
  // Right-aligned with column 80 left blank: a caption of 10 characters takes columns 70-79. It is
  // drawn after the title, so one of 62 or more covers the title's end.
  int first = 80 - static_cast<int>(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) PutCell(r, first + static_cast<int>(i), 1, caption[i], a);
}

// A style other than 1 or 2 draws nothing and leaves the cells as they were.
void DrawBackground(TextReader& r) {
  PointerHidden hidden(r);
  const auto& t = r.settings.attributeTable;
  if (r.settings.backgroundStyle == 1) {
    std::string_view text = "Zentravolia XVII.  ";
    // n runs on from row to row. The text has 19 characters and 80 leaves a remainder of 4, so
    // each row starts 4 characters further on, which slants the lettering.
    int n = 0;
    for (int y = 2; y <= 25; ++y)
      for (int x = 1; x <= 80; ++x, n = (n + 1) % static_cast<int>(text.size())) {
        char c = text[n];
        // The lettering has its own attribute slots, so recolouring a character class does not
        // change it.
        int a = c >= 'A' && c <= 'Z' ? attr::kLetteringCapital
                : c >= 'a' && c <= 'z' ? attr::kLetteringSmall
                : c == '.'             ? attr::kLetteringStop
                : c == ' '             ? attr::kLetteringBlank
                                       : attr::kHeader;
        PutCell(r, x, y, static_cast<uint8_t>(c), t[a]);
      }
  } else if (r.settings.backgroundStyle == 2) {
    for (int y = 2; y <= 25; ++y)
      for (int x = 1; x <= 80; ++x) PutCell(r, x, y, 0xB0, t[attr::kPattern]);
  }
}

// With 5 entries, the longest of 20 characters, left is 28, right 53 and top 8. The frame then
// runs from row 9 to row 17 and the entries stand on rows 11-15, with a blank row above and below.
// RunMenu and DrawMenu both count from these values.
MenuGeometry MenuGeometryOf(const TextReader& r, int menu) {
  MenuGeometry g;
  for (int e = 1; e <= 100; ++e) {
    const TextContentEntry& entry = r.content.entries[e];
    if (entry.menu != menu) continue;
    ++g.count;
    if (static_cast<int>(entry.caption.size()) > g.maxLen) g.maxLen = static_cast<int>(entry.caption.size());
  }
  g.left = (80 - (g.maxLen + 6)) / 2 + 1;
  if (g.left < 1) g.left = 1;
  // Mirrors the left edge, so an odd maxLen makes the box one column wider and keeps it centred.
  g.right = 81 - g.left;
  g.top = (24 - (g.count + 4)) / 2 + 1;
  return g;
}

// Entries count in table order: if the menu owns entries 3, 7 and 9, k = 2 gives 7.
int MenuEntry(const TextReader& r, int menu, int k) {
  int n = 0;
  for (int e = 1; e <= 100; ++e)
    if (r.content.entries[e].menu == menu && ++n == k) return e;
  return 0;
}

void DrawMenu(TextReader& r, int menu) {
  PointerHidden hidden(r);
  const auto& t = r.settings.attributeTable;
  MenuGeometry g = MenuGeometryOf(r, menu);
  auto frame = [&](int x, int y, uint8_t ch) { PutCell(r, x, y, ch, t[ch]); };
  frame(g.left, g.top + 1, 0xDA);
  frame(g.right, g.top + 1, 0xB7);
  for (int x = g.left + 1; x < g.right; ++x) frame(x, g.top + 1, 0xC4);
  for (int y = g.top + 2; y <= g.top + g.count + 3; ++y) {
    frame(g.left, y, 0xB3);
    frame(g.right, y, 0xBA);
    // The inside is filled with character 0, which ToggleHighlight takes as blank in monochrome.
    for (int x = g.left + 1; x < g.right; ++x) PutCell(r, x, y, 0, 0);
  }
  int bottom = g.top + g.count + 4;
  frame(g.left, bottom, 0xD4);
  frame(g.right, bottom, 0xBC);
  for (int x = g.left + 1; x < g.right; ++x) frame(x, bottom, 0xCD);
  for (int k = 1; k <= g.count; ++k) {
    std::string_view caption = r.content.entries[MenuEntry(r, menu, k)].caption.view();
    int n = static_cast<int>(caption.size());
    // Centring shifts by half the spare width: 14 characters in a maxLen of 20 move 3 columns
    // right.
    int x = r.settings.alignment == 1 ? g.left + 3 + (g.maxLen - n) / 2 : g.left + 3;
    PutText(r, x, g.top + 2 + k, caption);
  }
}

// XORs the highlight colour into the background bits, so the same call again restores the row as
// long as highlightColour has not changed. Colour 5 gives mask 50h: attribute 02h becomes 52h,
// then 02h again.
void ToggleHighlight(TextReader& r, int firstColumn, int row, int lastColumn) {
  PointerHidden hidden(r);
  uint8_t mask = static_cast<uint8_t>(r.settings.highlightColour << 4);
  for (int x = firstColumn; x <= lastColumn; ++x) {
    if (x < 1 || x > 80 || row < 1 || row > 25) continue;
    uint8_t* c = Cell(r, x, row);
    // Quirk: in monochrome only the blank margins take the mark; the letters keep their look.
    if (r.settings.monoMode != 0 && c[0] != 0 && c[0] != 0xFF) continue;
    c[1] ^= mask;
  }
}

}  // namespace zv
