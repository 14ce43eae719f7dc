// The ten bookmarks, the same record in both readers: an article's content-table slot and the
// viewer's top line.
#pragma once
#include <array>
#include <cstdint>

namespace zv {

inline constexpr int kBookmarks = 10;
inline constexpr int kBookmarkBytes = 5;

struct Bookmark {
  uint8_t slot = 0;  // 0: not set
  int32_t line = 0;
};

using Bookmarks = std::array<Bookmark, kBookmarks + 1>;  // 1..10

inline bool BookmarkSet(const Bookmark& b) { return b.slot != 0; }
inline bool BookmarkRecallable(const Bookmark& b) { return b.slot >= 1 && b.slot <= 99; }
inline bool AnyBookmarkSet(const Bookmarks& bookmarks) {
  for (int n = 1; n <= kBookmarks; ++n)
    if (BookmarkSet(bookmarks[n])) return true;
  return false;
}
// Overwrites bookmark n (1-10) with the slot and the 16-bit top line, sign-extended.
inline void SetBookmark(Bookmarks& bookmarks, int n, uint8_t slot, int16_t topLine) {
  if (n < 1 || n > kBookmarks) return;
  bookmarks[n] = {slot, topLine};
}

}  // namespace zv
