// Accent grafting. The accent is cut from a letter of the accent font (what it has more than
// its base letter, above or below it), then set on the other font's base letter with the same
// gap and the same centring; capitals that leave no room above are shortened by dropping
// repeated rows, as the VGA fonts draw their accented capitals.
#include "formats/font_graft.h"

#include <array>

namespace zvdat::font {
namespace {

constexpr char32_t kDotlessI = 0x0131;

// The accented letters of ZOZ-2 and what they are made of.
constexpr std::array<Decomposition, 34> kDecompositions = {{
    {0x00C7, 'C', Accent::Cedilla},
    {0x00FC, 'u', Accent::Diaeresis},
    {0x00E9, 'e', Accent::Acute},
    {0x00E2, 'a', Accent::Circumflex},
    {0x00E4, 'a', Accent::Diaeresis},
    {0x00E0, 'a', Accent::Grave},
    {0x00E5, 'a', Accent::Ring},
    {0x00E7, 'c', Accent::Cedilla},
    {0x00EA, 'e', Accent::Circumflex},
    {0x00EB, 'e', Accent::Diaeresis},
    {0x00E8, 'e', Accent::Grave},
    {0x00EF, kDotlessI, Accent::Diaeresis},
    {0x00EE, kDotlessI, Accent::Circumflex},
    {0x00CD, 'I', Accent::Acute},
    {0x00C4, 'A', Accent::Diaeresis},
    {0x00C1, 'A', Accent::Acute},
    {0x00C9, 'E', Accent::Acute},
    {0x0151, 'o', Accent::DoubleAcute},
    {0x00F6, 'o', Accent::Diaeresis},
    {0x00F2, 'o', Accent::Grave},
    {0x0171, 'u', Accent::DoubleAcute},
    {0x00F9, 'u', Accent::Grave},
    {0x0170, 'U', Accent::DoubleAcute},
    {0x00D6, 'O', Accent::Diaeresis},
    {0x00DC, 'U', Accent::Diaeresis},
    {0x00E1, 'a', Accent::Acute},
    {0x00ED, kDotlessI, Accent::Acute},
    {0x00F3, 'o', Accent::Acute},
    {0x00FA, 'u', Accent::Acute},
    {0x00F1, 'n', Accent::Tilde},
    {0x00D1, 'N', Accent::Tilde},
    {0x0150, 'O', Accent::DoubleAcute},
    {0x00C5, 'A', Accent::Ring},
    {0x00D3, 'O', Accent::Acute},
}};

bool IsCapital(char32_t base) { return base >= 'A' && base <= 'Z'; }
bool below(Accent a) { return a == Accent::Cedilla; }

struct InkBox {
  int top = kCellHeight, bottom = -1, left = kCellWidth, right = -1;
  bool Empty() const { return bottom < 0; }
  int Centre2() const { return left + right; }  // twice the centre column
};

InkBox InkBoxOf(const Cell& cell) {
  InkBox box;
  for (int y = 0; y < kCellHeight; ++y)
    for (int x = 0; x < kCellWidth; ++x)
      if (CellInk(cell, x, y)) {
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
      }
  return box;
}

std::optional<Cell> GlyphCell(const BitmapFont& font, char32_t cp) {
  const Glyph* glyph = font.Find(cp);
  if (glyph == nullptr) return std::nullopt;
  FitResult fit = FitGlyph(*glyph, font);
  if (CellBlank(fit.cell)) return std::nullopt;
  return fit.cell;
}

// The base letter's cell; a dotless i is made from i when the font has none.
std::optional<Cell> BaseCell(const BitmapFont& font, char32_t base) {
  if (auto cell = GlyphCell(font, base)) return cell;
  if (base != kDotlessI) return std::nullopt;
  auto cell = GlyphCell(font, 'i');
  if (!cell) return std::nullopt;
  // Drop the dot: the ink above the first empty row that follows the top ink.
  const InkBox box = InkBoxOf(*cell);
  for (int y = box.top + 1; y <= box.bottom; ++y) {
    if ((*cell)[static_cast<size_t>(y)] != 0) continue;
    for (int k = 0; k < y; ++k) (*cell)[static_cast<size_t>(k)] = 0;
    return cell;
  }
  return std::nullopt;
}

// An accent cut from the accent font: its rows in cell position, and its gap to the letter.
struct CutAccent {
  Cell rows{};
  int gap = 0;
  int centre2 = 0;  // twice the centre column of the letter it was cut from
};

std::optional<CutAccent> CutOutAccent(const BitmapFont& font, const Decomposition& d) {
  auto letter = GlyphCell(font, d.letter);
  auto base = BaseCell(font, d.base);
  if (!letter || !base) return std::nullopt;
  const InkBox baseBox = InkBoxOf(*base);
  CutAccent cut;
  cut.centre2 = baseBox.Centre2();
  int edge = -1;
  for (int y = 0; y < kCellHeight; ++y) {
    const bool outside = below(d.accent) ? y > baseBox.bottom : y < baseBox.top;
    if (!outside || (*letter)[static_cast<size_t>(y)] == 0) continue;
    cut.rows[static_cast<size_t>(y)] = (*letter)[static_cast<size_t>(y)];
    edge = below(d.accent) ? (edge < 0 ? y : std::min(edge, y)) : std::max(edge, y);
  }
  if (edge < 0) return std::nullopt;
  // The gap is measured to the letter as this font drew it, which may be a shortened one.
  const int step = below(d.accent) ? -1 : 1;
  int letterEdge = edge + step;
  while (letterEdge >= 0 && letterEdge < kCellHeight && (*letter)[static_cast<size_t>(letterEdge)] == 0)
    letterEdge += step;
  if (letterEdge < 0 || letterEdge >= kCellHeight) return std::nullopt;
  cut.gap = (letterEdge - edge) * step - 1;
  return cut;
}

// The accent of `d` from the accent font: from the same letter if it has it, else from another
// letter of the same case with the same accent.
std::optional<CutAccent> FindAccent(const BitmapFont& font, const Decomposition& d) {
  if (auto cut = CutOutAccent(font, d)) return cut;
  for (const Decomposition& other : kDecompositions) {
    if (other.accent != d.accent || IsCapital(other.base) != IsCapital(d.base) || other.letter == d.letter) continue;
    if (auto cut = CutOutAccent(font, other)) return cut;
  }
  return std::nullopt;
}

// Removes one row of the letter that repeats the row below it, moving the rows above it down.
bool Shorten(Cell& cell) {
  const InkBox box = InkBoxOf(cell);
  for (int y = box.top + 1; y < box.bottom; ++y) {
    if (cell[static_cast<size_t>(y)] != cell[static_cast<size_t>(y + 1)]) continue;
    for (int k = y; k > 0; --k) cell[static_cast<size_t>(k)] = cell[static_cast<size_t>(k - 1)];
    cell[0] = 0;
    return true;
  }
  return false;
}

uint8_t ShiftRow(uint8_t row, int by) { return by >= 0 ? uint8_t(row >> by) : uint8_t(row << -by); }

}  // namespace

std::optional<Decomposition> Decompose(char32_t letter) {
  for (const Decomposition& d : kDecompositions)
    if (d.letter == letter) return d;
  return std::nullopt;
}

std::optional<Cell> GraftAccent(char32_t letter, const BitmapFont& letters, const BitmapFont& accents) {
  const auto d = Decompose(letter);
  if (!d) return std::nullopt;
  auto base = BaseCell(letters, d->base);
  auto accent = FindAccent(accents, *d);
  if (!base || !accent) return std::nullopt;

  // Accent rows in order, top first, and their height.
  int first = -1, last = -1;
  for (int y = 0; y < kCellHeight; ++y)
    if (accent->rows[static_cast<size_t>(y)]) {
      if (first < 0) first = y;
      last = y;
    }
  const int height = last - first + 1;
  int gap = accent->gap;
  InkBox box = InkBoxOf(*base);
  int top = 0;  // cell row of the accent's first row
  if (below(d->accent)) {
    top = box.bottom + 1 + gap;
    while (top + height > kCellHeight && gap > 0) top = box.bottom + 1 + --gap;
    if (top + height > kCellHeight) return std::nullopt;
  } else {
    // Shorten the letter before closing the gap: a touching accent reads as part of the letter.
    while (box.top - 1 - gap - (height - 1) < 0) {
      if (Shorten(*base)) {
        box = InkBoxOf(*base);
      } else if (gap > 0) {
        --gap;
      } else {
        return std::nullopt;
      }
    }
    top = box.top - 1 - gap - (height - 1);
  }
  // Centre the accent over the new letter as it sat over its own; halves round to the right.
  const int diff2 = box.Centre2() - accent->centre2;
  const int shift = diff2 >= 0 ? (diff2 + 1) / 2 : -((-diff2) / 2);
  Cell out = *base;
  for (int k = 0; k < height; ++k)
    out[static_cast<size_t>(top + k)] |= ShiftRow(accent->rows[static_cast<size_t>(first + k)], shift);
  return out;
}

}  // namespace zvdat::font
