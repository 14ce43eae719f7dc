// ZV17B's settings (ZV17B.CFG, 268 bytes), its ten bookmarks (ZV17.KJL, 50 bytes) and the
// character-class defaults of its colours.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "content/bookmark.h"

namespace zv {

class Pc;

inline constexpr std::string_view kTextConfigName = "ZV17B.CFG";
inline constexpr std::string_view kBookmarkFileName = "ZV17.KJL";
inline constexpr int kTextConfigSize = 268;
inline constexpr int kBookmarkFileSize = 50;
inline constexpr int kTextCharsets = 6;  // 0 the adapter's own font, 1-5 ZVCHARS1.DAT to ZVCHARS5.DAT

// Interface attributes behind the 256 character attributes.
namespace attr {
inline constexpr int kLetteringCapital = 256, kLetteringSmall = 257, kLetteringStop = 258, kLetteringBlank = 259,
                     kHeader = 260, kPattern = 261;
}  // namespace attr

struct TextSettings {
  std::array<uint8_t, 262> attributeTable{};
  uint8_t monoMode = 0;  // 2 only while the command line is read
  uint8_t highlightColour = 0;
  uint8_t alignment = 0;
  uint8_t backgroundStyle = 0;
  uint8_t vgaMode = 0;  // 2 only while the command line is read
  uint8_t charsetNumber = 0;
};

// Reads the seven fields in order. `missing` is set when the file cannot be opened or one of
// the first five fields cannot be read; true only when all seven were read. Fields a short
// file lacks keep their values. A file holding what the program never writes (a mode, a
// highlight, an alignment, a background style or a charset outside its range, more than 268
// bytes) is damaged: it is copied to ZV17B.CFG.damaged, standard error says so, nothing is
// changed, and it counts as missing.
bool ReadTextConfig(Pc& pc, TextSettings& settings, bool& missing);
// Writes a new file and renames it over the old one, so a failed save leaves the old settings.
bool WriteTextConfig(Pc& pc, const TextSettings& settings);

// All ten slots empty unless the file holds at least 50 bytes, or when they hold what the
// program never writes (then the file is copied to ZV17.KJL.damaged and standard error says so).
void ReadBookmarks(Pc& pc, Bookmarks& bookmarks);
void WriteBookmarks(Pc& pc, const Bookmarks& bookmarks);

// Character classes of the colour settings, by code.
enum class CharClass : uint8_t { None, Small, Capital, Punctuation, Digit, Greek, Frame, Shade, Other };
CharClass ClassOf(uint8_t code);

// Class colours, interface attributes, highlight, alignment and background for `monoMode`;
// leaves monoMode, vgaMode and charsetNumber alone.
void DefaultTextSettings(TextSettings& settings);

}  // namespace zv
