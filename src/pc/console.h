// DOS text output through the CRT unit: writes at the BIOS cursor into text memory with the
// current text attribute, scrolls, beeps on BEL, and mirrors what it writes to the host.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "pc/board.h"

namespace zv {

class VideoCard;

class Console {
 public:
  Console(VideoCard& video, Speaker& speaker) : video_(video), speaker_(speaker) {}

  void TextColor(uint8_t colour) { attr_ = static_cast<uint8_t>((attr_ & 0x70) | (colour & 0x8F)); }
  void SetTextAttr(uint8_t attr) { attr_ = attr; }

  // ZOZ-2 text. CR returns to column 1, LF moves down, BEL beeps.
  void Write(std::string_view text);
  void WriteLn(std::string_view text = {});
  void ClrScr();
  void GotoXY(int column, int row);  // 1-based

  // Where the console's text also goes, as UTF-8 (standard output by default).
  void SetMirror(std::function<void(std::string_view)> mirror) { mirror_ = std::move(mirror); }
  // Everything written so far, as UTF-8; handy for tests.
  const std::string& Transcript() const { return transcript_; }

 private:
  void Put(uint8_t ch);
  void Scroll();

  VideoCard& video_;
  Speaker& speaker_;
  uint8_t attr_ = 7;
  std::function<void(std::string_view)> mirror_;
  std::string transcript_;
};

}  // namespace zv
