// The text-mode reader's own copy of the table of contents: shorter entries (no author, no
// title), slots 1-71 and 100 from the data, plus its settings menus in slots 80-99.
#pragma once
#include <array>
#include <cstdint>

#include "rtl/short_string.h"

namespace zv {

// Kinds the text-mode reader adds to the shared ones.
enum class TextEntryKind : uint8_t {
  ColourSetup = 3,
  LoadSettings = 4,
  SaveSettings = 5,
  ArticleWithSuffix = 7,
  AlignmentChoice = 9,
  BackgroundChoice = 10,
  DefaultSettings = 11,
  CharsetChoice = 14,
};

struct TextContentEntry {
  ShortString<60> caption;
  uint8_t kind = 0;
  ShortString<20> target;
  uint8_t menu = 0;
};

struct TextContentTable {
  std::array<TextContentEntry, 201> entries{};  // declared for 200, 1..100 used
  std::array<uint8_t, 101> menuParent{};
  std::array<uint8_t, 101> menuSelection{};
};

void BuildTextContentTable(TextContentTable& table);

}  // namespace zv
