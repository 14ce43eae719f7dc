// Bitmap fonts: the 4,096-byte font table of the active charset (256 glyphs of 8x16, bit 7
// leftmost) and strings drawn by rendering them into a temporary Image.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "gfx/display.h"

namespace zv {

class Pc;
struct Archive;

inline constexpr int kFontTableBytes = 4096;

// Where DrawText's temporary image comes from. `alloc` never returns null: when memory is short
// it ends the program (the reader's memory guard). Empty hooks use pc.heap, and on shortage
// run `shutdown`, print "Nincs elég memória a ZV biztonságos futtatásához." and end with 0.
struct TextMemory {
  std::function<uint8_t*(uint32_t size)> alloc;
  std::function<void(uint8_t* block, uint32_t size)> free;
  ShutdownHook shutdown;
};

struct Text {
  std::array<uint8_t, kFontTableBytes> fontTable{};
  TextMemory memory;
};

// Reads member "ZVCHARS<n>.DAT" into the font table. A missing member runs `shutdown` and ends
// the program with 0; a read error ends it with the error number. A short member fills what it
// has and leaves the rest of the table as it was.
void LoadCharset(Pc& pc, const Archive& archive, Text& text, uint8_t n, const ShutdownHook& shutdown);

// Strings are ZOZ-2 bytes (at most 255 are drawn). Neither clips: callers keep x + 8L <= 640.
// DrawText paints the cells' background with 0; DrawTextMasked draws only the ink.
void DrawText(Pc& pc, Display& display, Text& text, int16_t x, int16_t y, std::string_view s, uint8_t colour);
void DrawTextMasked(Pc& pc, Display& display, Text& text, int16_t x, int16_t y, std::string_view s, uint8_t colour);

}  // namespace zv
