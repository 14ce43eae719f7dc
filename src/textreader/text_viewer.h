// ZV17B's article viewer with its bookmarks and export, and its 320x200 picture display.
#pragma once
#include <cstdint>
#include <string_view>

#include "content/heap_blocks.h"

namespace zv {

// Turbo Pascal's run-time error for an allocation the heap cannot satisfy.
inline constexpr int kHeapOverflowError = 203;

struct Archive;
struct TextScreen;
struct TextViewerParts;

// The picture member beside an article member, or empty.
std::string_view PictureOfArticle(std::string_view member);

// Loads, shows and frees one article.
void OpenArticle(const TextViewerParts& parts, std::string_view member, int entry, bool exportAllowed, int startLine);

// Shows a PCX member in mode 13h (grey unless inColour) until a key or the left button, then
// returns in text mode 3.
void ShowVgaPicture(const TextScreen& screen, const Archive& archive, std::string_view member, bool inColour);

}  // namespace zv
