// ZV17B.CFG and ZV17.KJL, read and written field by field.
#include "textreader/text_settings.h"

#include <algorithm>
#include <string>

#include "pc/pc.h"
#include "rtl/dos_file.h"
#include "textreader/text_messages.h"

namespace zv {

namespace {

constexpr std::string_view kTextConfigTemp = "ZV17B.$$$";
constexpr std::string_view kBookmarkTemp = "ZV17KJL.$$$";

// A read error and an early end of file both come out as false.
bool ReadExactly(Pc& pc, Dos::Handle file, uint8_t* buffer, uint32_t count) {
  return ReadUpTo(pc.dos, file, buffer, count) == count;
}

bool WriteExactly(Pc& pc, Dos::Handle file, const uint8_t* buffer, uint32_t count) {
  uint32_t put = 0;
  // DOS reports a full disk as a successful write of fewer bytes, so the count has to be compared
  // too.
  return pc.dos.Write(file, buffer, count, put) == doserr::kOk && put == count;
}

// Writes `bytes` to a temporary file and renames it over `name`; a failure removes the
// temporary file and leaves `name` as it was.
bool ReplaceFile(Pc& pc, std::string_view name, std::string_view temp, const uint8_t* bytes, uint32_t count) {
  Dos::Handle file;
  if (pc.dos.Create(temp, file) != doserr::kOk) return false;
  bool ok = WriteExactly(pc, file, bytes, count);
  // Close comes first in the expression so that it runs even after a failed write; the file must
  // be closed before it is renamed or deleted.
  ok = pc.dos.Close(file) == doserr::kOk && ok;
  if (ok) ok = pc.dos.Rename(temp, name) == doserr::kOk;
  if (!ok) pc.dos.Delete(temp);
  return ok;
}

// What in ZV17B.CFG's first `size` bytes the program never writes, or empty. Any attribute is
// one the colour screen can make; the six bytes after them it writes only as 0-1 (mono),
// 0-7 (the highlight is a background colour), 1-2, 1-2, 0-1 (VGA) and 0-5 (charset).
std::string TextConfigDamage(const uint8_t* b, uint32_t size) {
  if (size > kTextConfigSize) return "longer than " + std::to_string(kTextConfigSize) + " bytes";
  static constexpr struct {
    const char* field;
    uint8_t lo, hi;
  } kFields[] = {{"mono mode", 0, 1},        {"highlight colour", 0, 7}, {"alignment", 1, 2},
                 {"background style", 1, 2}, {"VGA mode", 0, 1},         {"charset number", 0, kTextCharsets - 1}};
  for (uint32_t i = 0; i < 6 && 262 + i < size; ++i)
    if (b[262 + i] < kFields[i].lo || b[262 + i] > kFields[i].hi)
      return std::string(kFields[i].field) + " " + std::to_string(b[262 + i]);
  return {};
}

// What in ZV17.KJL's 50 bytes the program never writes: a bookmark is empty, or an entry of the
// content table with a top line from 1.
std::string BookmarkDamage(const std::array<uint8_t, kBookmarkFileSize>& b) {
  for (int k = 1; k <= 10; ++k) {
    const uint8_t* p = &b[(k - 1) * 5];
    auto line = static_cast<int32_t>(static_cast<uint32_t>(p[1]) | static_cast<uint32_t>(p[2]) << 8 |
                                     static_cast<uint32_t>(p[3]) << 16 | static_cast<uint32_t>(p[4]) << 24);
    if (p[0] > 100 || (p[0] == 0 ? line != 0 : line < 1)) return "bookmark " + std::to_string(k);
  }
  return {};
}

}  // namespace

bool ReadTextConfig(Pc& pc, TextSettings& s, bool& missing) {
  Dos::Handle file;
  if (pc.dos.Open(kTextConfigName, Dos::Access::Read, file) != doserr::kOk) {
    missing = true;
    return false;
  }
  std::array<uint8_t, kTextConfigSize + 1> b{};  // one more: a longer file shows itself
  uint32_t size = ReadUpTo(pc.dos, file, b.data(), static_cast<uint32_t>(b.size()));
  pc.dos.Close(file);
  if (std::string damage = TextConfigDamage(b.data(), size); !damage.empty()) {
    SayOnStderr(pc, SetDamagedFileAside(pc.dos, kTextConfigName, damage));
    missing = true;  // as if there were none: the questions, then the defaults
    return false;
  }
  // A short file gives the bytes it has; the bytes it lacks leave their settings unchanged.
  std::copy_n(b.begin(), std::min<uint32_t>(size, 262), s.attributeTable.begin());
  uint8_t* fields[] = {&s.monoMode, &s.highlightColour, &s.alignment, &s.backgroundStyle, &s.vgaMode, &s.charsetNumber};
  for (uint32_t i = 0; i < 6; ++i)
    if (262 + i < size) *fields[i] = b[262 + i];
  // Without the first five fields the settings are missing; all seven make a complete file.
  if (size < 266) missing = true;
  return size >= kTextConfigSize;
}

// The 262 attributes are 256 for the characters and 6 for the special slots after them. The six
// single bytes follow in the order ReadTextConfig expects.
bool WriteTextConfig(Pc& pc, const TextSettings& s) {
  std::array<uint8_t, kTextConfigSize> bytes{};
  for (int i = 0; i < 262; ++i) bytes[i] = s.attributeTable[i];
  bytes[262] = s.monoMode;
  bytes[263] = s.highlightColour;
  bytes[264] = s.alignment;
  bytes[265] = s.backgroundStyle;
  bytes[266] = s.vgaMode;
  bytes[267] = s.charsetNumber;
  return ReplaceFile(pc, kTextConfigName, kTextConfigTemp, bytes.data(), kTextConfigSize);
}

void ReadBookmarks(Pc& pc, Bookmarks& bookmarks) {
  bookmarks = {};
  Dos::Handle file;
  if (pc.dos.Open(kBookmarkFileName, Dos::Access::Read, file) != doserr::kOk) return;
  std::array<uint8_t, kBookmarkFileSize> b{};
  bool ok = ReadExactly(pc, file, b.data(), kBookmarkFileSize);
  pc.dos.Close(file);
  if (!ok) return;
  if (std::string damage = BookmarkDamage(b); !damage.empty()) {
    SayOnStderr(pc, SetDamagedFileAside(pc.dos, kBookmarkFileName, damage));
    return;
  }
  for (int k = 1; k <= 10; ++k) {
    const uint8_t* p = &b[(k - 1) * 5];
    bookmarks[k].slot = p[0];
    bookmarks[k].line = static_cast<int32_t>(static_cast<uint32_t>(p[1]) | static_cast<uint32_t>(p[2]) << 8 |
                                             static_cast<uint32_t>(p[3]) << 16 | static_cast<uint32_t>(p[4]) << 24);
  }
}

void WriteBookmarks(Pc& pc, const Bookmarks& bookmarks) {
  std::array<uint8_t, kBookmarkFileSize> b{};
  for (int k = 1; k <= 10; ++k) {
    uint8_t* p = &b[(k - 1) * 5];
    // Going through an unsigned value lets a negative line survive the trip to the file and back.
    uint32_t line = static_cast<uint32_t>(bookmarks[k].line);
    p[0] = bookmarks[k].slot;
    for (int i = 0; i < 4; ++i) p[1 + i] = static_cast<uint8_t>(line >> (8 * i));
  }
  ReplaceFile(pc, kBookmarkFileName, kBookmarkTemp, b.data(), kBookmarkFileSize);
}

// The ranges do not overlap, so the order of the tests is free. What falls through to Other is
// 01h-20h, the space among them, and F1h-FFh.
CharClass ClassOf(uint8_t c) {
  auto in = [c](int lo, int hi) { return c >= lo && c <= hi; };
  if (c == 0) return CharClass::None;
  if (in(0x61, 0x7A) || in(0x81, 0x8C) || c == 0x91 || c == 0x93 || c == 0x94 || c == 0x96 || in(0xA0, 0xA4))
    return CharClass::Small;
  if (in(0x41, 0x5A) || c == 0x80 || in(0x8D, 0x90) || c == 0x92 || c == 0x95 || in(0x97, 0x9A) || c == 0xA5 ||
      c == 0xA7)
    return CharClass::Capital;
  if (in(0x21, 0x2F) || in(0x3A, 0x40) || in(0x5B, 0x60) || in(0x7B, 0x7F) || in(0x9B, 0x9F) || c == 0xA6 ||
      in(0xA8, 0xAF))
    return CharClass::Punctuation;
  if (in(0x30, 0x39)) return CharClass::Digit;
  if (in(0xE0, 0xF0)) return CharClass::Greek;
  if (in(0xB3, 0xDA)) return CharClass::Frame;
  if (in(0xB0, 0xB2) || in(0xDB, 0xDF)) return CharClass::Shade;
  return CharClass::Other;
}

void DefaultTextSettings(TextSettings& s) {
  bool mono = s.monoMode == 1;
  for (int c = 0; c < 256; ++c) {
    uint8_t a = 0;
    switch (ClassOf(static_cast<uint8_t>(c))) {
      case CharClass::None: a = 0; break;
      case CharClass::Small: a = mono ? 7 : 2; break;
      case CharClass::Capital: a = mono ? 15 : 10; break;
      case CharClass::Punctuation: a = mono ? 7 : 3; break;
      case CharClass::Digit:
      case CharClass::Shade: a = mono ? 7 : 6; break;
      case CharClass::Greek: a = mono ? 7 : 12; break;
      case CharClass::Frame: a = mono ? 15 : 14; break;
      case CharClass::Other: a = mono ? 7 : 13; break;
    }
    s.attributeTable[c] = a;
  }
  static constexpr uint8_t kColour[6] = {3, 11, 10, 11, 11, 9};
  static constexpr uint8_t kMono[6] = {15, 7, 15, 7, 15, 7};
  for (int i = 0; i < 6; ++i) s.attributeTable[256 + i] = mono ? kMono[i] : kColour[i];
  s.highlightColour = mono ? 7 : 5;
  s.alignment = 1;
  s.backgroundStyle = 1;
}

}  // namespace zv
