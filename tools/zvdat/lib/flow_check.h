// The layout rule of flowed articles beside their pictures, checked by `zvdat build`.
#pragma once
#include <string>
#include <vector>

#include "zvdat/lib/article_source.h"

namespace zvdat {

// No band of kMinBandColumns or more clear columns beside a picture stays empty for more than
// kMostEmptyBandLines lines running; lines past the article's end count as empty, since the
// picture still shows there. Each fault names the picture, the side and the article lines.
inline constexpr int kMostEmptyBandLines = 2;
std::vector<std::string> EmptyBandsBesidePictures(const std::vector<std::string>& lines,
                                                  const std::vector<PictureBox>& pictures);

}  // namespace zvdat
