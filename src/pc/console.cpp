/*
 * Writes text as a DOS teletype does: Write hands each byte to Put, which reads the cursor from
 * the video card, stores character and attribute in text memory and sets the cursor again, so no
 * position is kept here. The same text, converted to UTF-8, then goes to the transcript and the
 * mirror. ClrScr and GotoXY change the screen alone.
 */
#include "pc/console.h"

#include <cstring>

#include "pc/video_card.h"
#include "pc/zoz2.h"

namespace zv {

void Console::Write(std::string_view text) {
  for (char c : text) Put(static_cast<uint8_t>(c));
  std::string utf8 = Zoz2ToUtf8(text);
  // The mirror shows lines, not the CR of a CR LF pair.
  std::string shown;
  for (char c : utf8)
    if (c != '\r' && c != '\a') shown += c;
  transcript_ += shown;
  if (mirror_) mirror_(shown);
}

void Console::WriteLn(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void Console::ClrScr() {
  uint8_t* mem = video_.TextSegment(video_.MonoAdapter() ? 0xB000 : 0xB800);
  for (int i = 0; i < 80 * 25; ++i) mem[i * 2] = ' ', mem[i * 2 + 1] = attr_;
  video_.BiosSetCursorPos(0, 0);
}

void Console::GotoXY(int column, int row) {
  if (column < 1 || column > 80 || row < 1 || row > 25) return;
  video_.BiosSetCursorPos(static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1));
}

void Console::Scroll() {
  uint8_t* mem = video_.TextSegment(video_.MonoAdapter() ? 0xB000 : 0xB800);
  // Rows 1-24 move up over rows 0-23; source and target overlap, hence memmove.
  std::memmove(mem, mem + 160, 160 * 24);
  for (int i = 0; i < 80; ++i) mem[24 * 160 + i * 2] = ' ', mem[24 * 160 + i * 2 + 1] = attr_;
}

void Console::Put(uint8_t ch) {
  VideoCard& v = video_;
  uint8_t start, end, row, column;
  v.BiosGetCursor(start, end, row, column);
  switch (ch) {
    case '\r': column = 0; break;
    case '\n':
      if (row == 24) Scroll();
      else ++row;
      break;
    case '\a': speaker_.Beep(800, 120); break;
    case '\b':
      if (column > 0) --column;
      break;
    default: {
      uint8_t* mem = v.TextSegment(v.MonoAdapter() ? 0xB000 : 0xB800);
      mem[row * 160 + column * 2] = ch;
      mem[row * 160 + column * 2 + 1] = attr_;
      // Column 79 wraps at once, so 80 characters followed by CR LF leave an empty row.
      if (++column == 80) {
        column = 0;
        if (row == 24) Scroll();
        else ++row;
      }
    }
  }
  v.BiosSetCursorPos(row, column);
}

}  // namespace zv
