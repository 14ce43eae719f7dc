// ZV17B's article viewer with its bookmarks and export, and its 320x200 picture display.
#pragma once
#include <string_view>

namespace zv {

struct TextReader;

// The picture member beside an article member, or empty.
std::string_view PictureOfArticle(std::string_view member);

// Loads, shows and frees one article.
void OpenArticle(TextReader& r, std::string_view member, int entry, bool exportAllowed, int startLine);

// Shows a PCX member in mode 13h (grey unless inColour) until a key or the left button, then
// returns in text mode 3.
void ShowVgaPicture(TextReader& r, std::string_view member, bool inColour);

}  // namespace zv
