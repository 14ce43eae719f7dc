// The text-mode reader's own copy of the table of contents: shorter entries (no author, no
// title), slots 1-71 and 100 from the data, plus its settings menus in slots 80-99.
#pragma once
#include <array>
#include <cstdint>

#include "rtl/short_string.h"

namespace zv {

// The text-mode reader's kinds: the shared ones under the same numbers (a slot copied from the
// issue's table keeps its byte), and its settings menus' own. 9 is the alignment choice here,
// where the graphical reader has MenuTen.
enum class TextEntryKind : uint8_t {
  Empty = 0,
  Article = 1,
  Exit = 2,
  ColourSetup = 3,
  LoadSettings = 4,
  SaveSettings = 5,
  Picture = 6,
  ArticleWithSuffix = 7,
  Submenu = 8,
  AlignmentChoice = 9,
  BackgroundChoice = 10,
  DefaultSettings = 11,
  ArticleNoExport = 12,
  PictureSequence = 13,
  CharsetChoice = 14,
};

struct TextContentEntry {
  ShortString<60> caption;
  TextEntryKind kind = TextEntryKind::Empty;
  ShortString<20> target;
  uint8_t menu = 0;
};

using TextContentEntries = std::array<TextContentEntry, 201>;  // declared for 200, 1..100 used

struct TextContentTable {
  TextContentEntries entries{};
  std::array<uint8_t, 101> menuParent{};
  std::array<uint8_t, 101> menuSelection{};
};

void BuildTextContentTable(TextContentTable& table);

}  // namespace zv
