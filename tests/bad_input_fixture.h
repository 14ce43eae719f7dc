// Damaged files for the bad-input tests of both readers, written byte by byte: archives with
// any count and directory, and PCX pictures with any header.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "zvdat/lib/archive_file.h"

namespace zvtest::bad {

using Bytes = std::vector<uint8_t>;

inline void Word16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

struct RawEntry {
  std::string name;
  int32_t offset = 0, length = 0;
  int nameLength = -1;  // the length byte; -1: the name's own
};

// An archive header and directory written byte by byte, with whatever count and entries.
inline Bytes RawArchive(uint16_t count, const std::vector<RawEntry>& entries, size_t padTo = 0) {
  Bytes b(zv::kArchiveMagic.begin(), zv::kArchiveMagic.end());
  b.resize(zv::kArchiveHeaderSize);
  Word16(b, 15, count ^ zv::kCountMask);
  for (const RawEntry& e : entries) {
    std::string stored = zvdat::ScrambleText(e.name);
    Bytes record(zv::kArchiveEntrySize, 0);
    record[0] = static_cast<uint8_t>(e.nameLength >= 0 ? e.nameLength : static_cast<int>(stored.size()));
    for (size_t i = 0; i < stored.size() && i < 12; ++i) record[1 + i] = static_cast<uint8_t>(stored[i]);
    for (int i = 0; i < 4; ++i) {
      record[13 + i] = static_cast<uint8_t>(static_cast<uint32_t>(e.offset) >> (8 * i));
      record[17 + i] = static_cast<uint8_t>(static_cast<uint32_t>(e.length) >> (8 * i));
    }
    b.insert(b.end(), record.begin(), record.end());
  }
  if (b.size() < padTo) b.resize(padTo, 0x55);
  return b;
}

inline std::vector<RawEntry> Numbered(int n) {
  std::vector<RawEntry> entries;
  for (int i = 1; i <= n; ++i) entries.push_back({"M" + std::to_string(i) + ".DAT", 0, 10});
  return entries;
}

struct BadPcx {
  const char* what;
  uint16_t xmin, xmax, ymax;
  Bytes body;
  bool palette;       // the file ends with one
  bool paletteShown;  // ZV17 finds it: only after rows that the member completes
};

inline Bytes Rows(int rows, int width, uint8_t first) {
  Bytes body;
  for (int r = 0; r < rows; ++r)
    for (int left = width; left > 0; left -= 63) {
      body.push_back(static_cast<uint8_t>(0xC0 + std::min(left, 63)));
      body.push_back(static_cast<uint8_t>(first + r));
    }
  return body;
}

inline Bytes PcxFile(const BadPcx& c) {
  // Sized once: header, body, then the marker and a palette of 200s.
  Bytes b(128 + c.body.size() + (c.palette ? 769 : 0), 200);
  std::fill(b.begin(), b.begin() + 128, 0);
  b[0] = 0x0A;
  b[1] = 5;
  b[2] = 1;
  b[3] = 8;
  Word16(b, 4, c.xmin);
  Word16(b, 8, c.xmax);
  Word16(b, 10, c.ymax);
  b[65] = 1;
  std::copy(c.body.begin(), c.body.end(), b.begin() + 128);
  if (c.palette) b[128 + c.body.size()] = 0x0C;
  return b;
}

inline const std::vector<BadPcx>& BadPictures() {
  static const std::vector<BadPcx> cases = {
      {"0 x 0", 1, 0, 0xFFFF, {}, true, false},
      {"65,535 x 65,535", 0, 65534, 65534, Rows(3, 640, 7), true, false},
      {"rows wider than 640", 0, 799, 1, Rows(2, 800, 7), true, true},
      {"truncated run", 0, 99, 9,
       [] {
         Bytes b = Rows(1, 100, 7);
         b.push_back(0xC5);
         return b;
       }(),
       false, false},
      {"missing palette", 0, 99, 1, Rows(2, 100, 7), false, false},
  };
  return cases;
}

}  // namespace zvtest::bad
