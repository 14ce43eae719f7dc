/*
 * Loads a charset from the archive and draws strings with it. LoadCharset fills the font table
 * that RenderAndPut later expands into a temporary Image, one byte per pixel. DrawText and
 * DrawTextMasked differ only in the put operation they pass in, which must finish with the image
 * before it returns because the block is freed right after.
 */
#include "gfx/text.h"

#include <algorithm>
#include <string>

#include "archive/archive.h"
#include "gfx/fatal.h"
#include "pc/pc.h"
#include "pc/zoz2.h"

namespace zv {

using zv::operator""_z;

void LoadCharset(Pc& pc, const Archive& archive, Text& text, uint8_t n, const ShutdownHook& shutdown) {
  std::string name = "ZVCHARS" + std::to_string(n) + ".DAT";
  Dos::Handle file{};
  int index = OpenMember(pc, archive, file, name);
  if (index == 0) EndProgram(pc, shutdown);
  // Only the member's own bytes: a short member must not pull in its neighbour's.
  uint32_t want =
      std::min<uint32_t>(kFontTableBytes, static_cast<uint32_t>(std::max(0, archive.directory[index].length)));
  // A read may return fewer bytes than asked before the member's end: keep reading.
  uint32_t total = 0;
  int error = doserr::kOk;
  while (total < want && error == doserr::kOk) {
    uint32_t got = 0;
    error = pc.dos.Read(file, text.fontTable.data() + total, want - total, got);
    // An early end of file stops the loop here, since without an error it would otherwise never
    // finish.
    if (got == 0) break;
    total += got;
  }
  // The file is closed before either error ends the program, and a read error takes precedence
  // over a close error.
  int closeError = pc.dos.Close(file);
  if (error != doserr::kOk) EndOnIoError(pc, shutdown, error);
  if (closeError != doserr::kOk) EndOnIoError(pc, shutdown, closeError);
}

namespace {

template <typename Put>
void RenderAndPut(Pc& pc, Text& text, std::string_view s, uint8_t colour, Put put) {
  const uint32_t length = static_cast<uint32_t>(std::min<size_t>(s.size(), 255));
  if (length == 0) return;
  // Each 8x16 cell takes 128 bytes: 10 characters need 1,284 bytes, and the 255-character limit
  // keeps the size at 32,644.
  const uint32_t size = length * 128 + kImageHeaderBytes;
  uint8_t* image = nullptr;
  if (text.memory.alloc) {
    image = text.memory.alloc(size);
  } else {
    if (pc.heap.MaxAvail() >= size) image = pc.heap.Alloc(size);
    // EndProgram does not return, so the image is non-null from here on.
    if (image == nullptr) EndProgram(pc, text.memory.shutdown, u8"Nincs elég memória a ZV biztonságos futtatásához."_z);
  }
  const uint16_t width = static_cast<uint16_t>(8 * length);
  SetImageSize(image, width, 16);
  uint8_t* pixels = image + kImageHeaderBytes;
  for (uint32_t i = 0; i < length; ++i) {
    // The cast keeps bytes above 127 from indexing before the table. Character 65 starts at byte
    // 1,040.
    const uint8_t* glyph = &text.fontTable[16 * static_cast<uint8_t>(s[i])];
    for (int r = 0; r < 16; ++r) {
      uint8_t* out = pixels + r * width + 8 * i;
      // Bit 7 goes to the left: a glyph row of 81h sets the first and last of the eight pixels.
      for (int k = 0; k < 8; ++k) out[k] = (glyph[r] >> (7 - k)) & 1 ? colour : 0;
    }
  }
  put(image);
  if (text.memory.alloc) {
    if (text.memory.free) text.memory.free(image, size);
  } else {
    pc.heap.Free(image, size);
  }
}

}  // namespace

void DrawText(Pc& pc, Display& display, Text& text, int16_t x, int16_t y, std::string_view s, uint8_t colour) {
  RenderAndPut(pc, text, s, colour, [&](const uint8_t* image) { PutImage(pc, display, x, y, image); });
}

void DrawTextMasked(Pc& pc, Display& display, Text& text, int16_t x, int16_t y, std::string_view s, uint8_t colour) {
  RenderAndPut(pc, text, s, colour, [&](const uint8_t* image) { PutImageMasked(pc, display, x, y, image); });
}

}  // namespace zv
