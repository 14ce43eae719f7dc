/*
 * Looks for long blank stretches that a laid-out article leaves beside its pictures. The left and
 * right sides of a picture are judged separately, each over the picture's own lines. Blank lines
 * are gathered into runs, and a run over the limit gives one fault however long it is.
 */
#include "zvdat/lib/flow_check.h"

namespace zvdat {

std::vector<std::string> EmptyBandsBesidePictures(const std::vector<std::string>& lines,
                                                  const std::vector<PictureBox>& pictures) {
  std::vector<std::string> faults;
  auto inkIn = [&](int line, TextRange band) {
    if (line < 1 || line > static_cast<int>(lines.size())) return false;
    const std::string& l = lines[static_cast<size_t>(line - 1)];
    for (int c = band.begin; c < band.end && c < static_cast<int>(l.size()); ++c)
      if (l[static_cast<size_t>(c)] != ' ') return true;
    return false;
  };
  for (const PictureBox& p : pictures) {
    if (p.width <= 0) continue;
    const std::pair<const char*, TextRange> sides[] = {{"left", ClearLeftOf(p)}, {"right", ClearRightOf(p)}};
    for (const auto& [side, band] : sides) {
      // This agrees with FreeBands, which takes off a margin column and then asks for 19. A
      // picture at x = 152 leaves 19 clear columns on its left, so that side is skipped; at x =
      // 160 it is checked.
      if (band.width() < kMinBandColumns) continue;
      const int last = p.first + p.lines - 1;
      for (int line = p.first; line <= last;) {
        if (inkIn(line, band)) {
          ++line;
          continue;
        }
        int end = line;
        while (end < last && !inkIn(end + 1, band)) ++end;
        if (end - line + 1 > kMostEmptyBandLines)
          faults.push_back("picture " + std::to_string(p.number) + ": the " + std::to_string(band.width()) +
                           " columns " + side + " of it (" + std::to_string(band.begin + 1) + "-" +
                           std::to_string(band.end) + ") are empty on lines " + std::to_string(line) + "-" +
                           std::to_string(end));
        line = end + 1;
      }
    }
  }
  return faults;
}

}  // namespace zvdat
