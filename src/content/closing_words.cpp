/*
 * Draws two words as seven rows of block letters and holds the contact texts shown with them.
 * Banner looks up each character in a small glyph table and appends its rows side by side. The two
 * accessors build their banner on the first call and then return the same stored rows.
 */
#include "content/closing_words.h"

#include "pc/zoz2.h"

namespace zv {

using zv::operator""_z;

namespace {

constexpr char kFullBlock = static_cast<char>(219);

// 5x7 block letters; '#' is a full block.
struct Glyph {
  char ch;
  // Each row must be five characters wide, or the letters after it shift out of line in that row.
  std::array<std::string_view, kBannerLines> rows;
};
constexpr Glyph kGlyphs[] = {
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {' ', {"     ", "     ", "     ", "     ", "     ", "     ", "     "}},
};

// A character without a glyph adds nothing, not even a gap, so a new word may need new glyphs
// first. Each glyph takes six columns with its gap: eleven characters make 66 before trimming.
std::array<std::string, kBannerLines> Banner(std::string_view word) {
  std::array<std::string, kBannerLines> lines;
  for (char ch : word)
    for (const Glyph& g : kGlyphs)
      if (g.ch == ch)
        for (int row = 0; row < kBannerLines; ++row) {
          for (char c : g.rows[row]) lines[row] += c == '#' ? kFullBlock : ' ';
          lines[row] += ' ';
        }
  // Trimming drops the last gap and blank glyph edges, so the rows of one banner can differ in
  // length.
  for (auto& line : lines)
    while (!line.empty() && line.back() == ' ') line.pop_back();
  return lines;
}

}  // namespace

const std::array<std::string, kBannerLines>& ZentravoliaBanner() {
  static const auto banner = Banner("ZENTRAVOLIA");
  return banner;
}

// The label ends with a blank and the remark starts with one, so the pieces join without added
// spacing.
const EditorsContact kEditorsContact = {u8"Zentravolia szerkesztőség"_z, u8"1172 Budapest, Postafiók 17"_z,
                                        u8"E-mail: "_z, "zentravolia@zv17.hu", u8" - várjuk a leveleidet!"_z};

const std::array<std::string, kBannerLines>& SloganBanner() {
  static const auto banner = Banner("RULZ 4EVER!");
  return banner;
}

}  // namespace zv
