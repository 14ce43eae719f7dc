// The issue's table of contents, compiled into the reader: 100 slots of menu rows, the parent
// and last selection of every menu, and the table of pictures placed inside articles.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "rtl/short_string.h"

namespace zv {

enum class EntryKind : uint8_t {
  Empty = 0,
  Article = 1,
  Exit = 2,
  Picture = 6,
  Submenu = 8,
  MenuTen = 9,
  ArticleNoExport = 12,
  PictureSequence = 13,
};

struct ContentEntry {
  ShortString<60> caption;
  EntryKind kind = EntryKind::Empty;
  ShortString<20> target;
  uint8_t menu = 0;
  ShortString<15> author;
  ShortString<39> title;
};

struct PictureRecord {
  uint8_t slot = 0;
  uint8_t height = 0;  // text lines = 16-row strips
  int16_t first = 0;   // article line of the top pixel row
  int16_t x = 0;
  uint8_t large = 0;  // not 0: "nNAGY.PCX" exists
};

inline constexpr int kSlots = 100;
inline constexpr int kMenus = 100;
inline constexpr int kPictures = 20;

struct ContentTable {
  std::array<ContentEntry, kSlots + 1> slots{};             // 1..100
  std::array<uint8_t, kMenus + 1> menuParent{};             // 1..100
  std::array<uint8_t, kMenus + 1> menuSelection{};          // 1..100
  std::array<PictureRecord, kPictures + 1> pictureTable{};  // 1..20
};

// One row of the issue's compiled data (ZOZ-2 texts).
struct IssueEntry {
  uint8_t slot;
  EntryKind kind;
  std::string_view caption;
  std::string_view target;
  uint8_t menu;
  std::string_view author;
  std::string_view title;
};

struct IssueParent {
  uint8_t menu;
  uint8_t parent;
};

struct IssuePicture {
  uint8_t number;
  PictureRecord record;
};

// This issue's data.
std::span<const IssueEntry> IssueEntries();
std::span<const IssueParent> IssueParents();
std::span<const IssuePicture> IssuePictures();

void BuildContentTable(ContentTable& table);

// A target read as a decimal menu number: leading blanks skipped, digits up to the first other
// character; 0 when there is no digit. Values above 255 wrap as a byte.
uint8_t MenuNumber(std::string_view target);

}  // namespace zv
