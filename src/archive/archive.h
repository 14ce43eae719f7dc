// The archive ZV17.DAT: the magic, the masked count, the scrambled directory of at most 100
// members, and member access by exact name. Shared by both readers and the toolkit.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "pc/dos.h"
#include "rtl/short_string.h"

namespace zv {

class Pc;

inline constexpr std::string_view kArchiveFileName = "ZV17.DAT";
inline constexpr std::string_view kArchiveMagic = "Zentravolia 17.";  // 15 bytes, no terminator
inline constexpr uint16_t kCountMask = 0x3A7C;
inline constexpr int kMaxArchiveEntries = 100;
inline constexpr int kArchiveEntrySize = 21;
inline constexpr int kArchiveHeaderSize = 17;

namespace detail {
// A permutation of the byte values that keeps 0, LF and CR in place, so that a scrambled
// article line never holds a line break and its first byte is never a line feed.
constexpr std::array<uint8_t, 256> MakeSubstitutionTable() {
  std::array<uint8_t, 256> values{};
  int n = 0;
  for (int b = 1; b < 256; ++b)
    if (b != 10 && b != 13) values[n++] = static_cast<uint8_t>(b);
  std::array<uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = static_cast<uint8_t>(b);
  for (int i = 0; i < n; ++i) table[values[i]] = values[(i * 97 + 41) % n];
  return table;
}
constexpr std::array<uint8_t, 256> Invert(const std::array<uint8_t, 256>& t) {
  std::array<uint8_t, 256> inv{};
  for (int b = 0; b < 256; ++b) inv[t[b]] = static_cast<uint8_t>(b);
  return inv;
}
}  // namespace detail

// Entry b is the plain byte for the scrambled byte b.
inline constexpr std::array<uint8_t, 256> kSubstitutionTable = detail::MakeSubstitutionTable();
// What an archive writer scrambles with.
inline constexpr std::array<uint8_t, 256> kScrambleTable = detail::Invert(kSubstitutionTable);

struct ArchiveEntry {
  ShortString<12> name;  // descrambled
  int32_t offset = 0;
  int32_t length = 0;
};

// The program's one archive directory, filled once at start-up.
struct Archive {
  std::array<uint8_t, 256> SubstitutionTable{};
  int16_t entryCount = 0;
  std::array<ArchiveEntry, kMaxArchiveEntries + 1> directory{};  // index 0 is never used
  uint32_t fileSize = 0;
  // How long the file would have to be for its directory and every member as the directory gives
  // them: more than fileSize is a cut-off archive (whose entries were cut to the file).
  int64_t neededSize = 0;
};

enum class ArchiveStatus { Ok, Missing, BadMagic };

// Reads the directory of ZV17.DAT in the DOS current directory. A count above 100 reads the
// first 100 entries; entries that the file is too short to hold stay empty; every entry's
// offset and length are cut to the file, so no reader can be sent past its end.
ArchiveStatus OpenArchive(Pc& pc, Archive& archive);

// The plain text of a stored (scrambled) string: reversed and substituted, at most 80 characters.
ShortString<80> DescrambleText(const Archive& archive, std::string_view stored);

// The directory index of the member named exactly `name` (the highest index wins), or 0.
int FindMember(const Archive& archive, std::string_view name);

// Opens ZV17.DAT on `file` at the member's first byte and returns its index; 0 when the name is
// not in the directory or the archive cannot be opened (then `file` is not open). Callers end
// the program their own way on 0.
int OpenMember(Pc& pc, const Archive& archive, Dos::Handle& file, std::string_view name);

}  // namespace zv
