// The heap blocks the readers take, by size: the programs allocate them, and the toolkit counts
// them to tell how many lines of an article each reader holds at a heap of given size.
#pragma once
#include <cstdint>

namespace zv {

// zv17's interface images, each a picture block: a 4-byte header (width and height words, as
// the display's ImageSize counts it) and the pixels.
inline constexpr int kButtonImages = 22;
inline constexpr uint16_t kSmallButtonBytes = 33 * 33 + 4;  // 1,093
inline constexpr uint16_t kWideButtonBytes = 67 * 33 + 4;   // 2,215
inline constexpr uint16_t kStatusBackgroundBytes = 208 * 16 + 4;
// The toolbars, each read through a temporary block at start-up.
inline constexpr uint16_t kBottomBarBytes = 640 * 71 + 4;
inline constexpr uint16_t kTopBarBytes = 640 * 79 + 4;

// zv17's article lines: at most 80 characters, one guarded record a line.
inline constexpr int kArticleTextMax = 80;
// lineCount is 16-bit signed: lines past this many are not kept.
inline constexpr int16_t kMaxArticleLines = 32767;
inline constexpr uint32_t kLineNodeBytes = 85;

// zv17b's line record, as the DOS program allocates it: a string of up to 80 characters (length
// byte first) and the far pointer to the next record. The records are taken straight from the
// heap, without a guard.
inline constexpr uint32_t kTextLineRecordBytes = 1 + 80 + 4;

}  // namespace zv
