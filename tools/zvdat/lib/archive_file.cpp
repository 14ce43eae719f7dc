/*
 * Writes an archive as a header, a directory of fixed-size entries and the members' bytes end to
 * end, and reads one back into memory. Both directions must agree on the entry layout: a name
 * length, 12 name bytes, then offset and length as little-endian 32-bit values. The writer rejects
 * input that breaks its limits, while the reader clamps bad counts, offsets and lengths and
 * records cut or missing entries in `repairs`. Names and article lines share the same scrambling,
 * undone through the substitution table.
 */
#include "zvdat/lib/archive_file.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "archive/archive.h"
#include "archive/article_lines.h"

namespace zvdat {
namespace {

void Put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Signed on purpose: a stored value with the top bit set comes out negative, and ReadArchive then
// clamps it to 0.
int32_t Get32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

std::string ScrambleText(std::string_view plain) {
  std::string stored(plain.rbegin(), plain.rend());
  for (char& c : stored) c = static_cast<char>(zv::kScrambleTable[static_cast<uint8_t>(c)]);
  return stored;
}

Bytes BuildArchive(const std::vector<Member>& members) {
  if (members.size() > zv::kMaxArchiveEntries)
    throw std::invalid_argument("an archive holds at most 100 members, not " + std::to_string(members.size()));
  std::set<std::string> seen;
  for (const Member& m : members) {
    if (m.name.empty() || m.name.size() > 12)
      throw std::invalid_argument("member name '" + m.name + "' is not 1 to 12 characters");
    // Find returns the last match, so an earlier member of the same name could never be reached.
    if (!seen.insert(m.name).second) throw std::invalid_argument("member name '" + m.name + "' appears twice");
  }
  Bytes out(zv::kArchiveMagic.begin(), zv::kArchiveMagic.end());
  Put16(out, static_cast<uint16_t>(members.size() ^ zv::kCountMask));
  // Offsets count from the start of the file, so the first member begins right after the whole
  // directory.
  uint64_t offset = zv::kArchiveHeaderSize + zv::kArchiveEntrySize * members.size();
  for (const Member& m : members) {
    std::string stored = ScrambleText(m.name);
    out.push_back(static_cast<uint8_t>(stored.size()));
    // Zero padding keeps the name field at 12 bytes, so the offset is always at byte 13 of the
    // entry and the length at byte 17.
    for (int i = 0; i < 12; ++i)
      out.push_back(i < static_cast<int>(stored.size()) ? static_cast<uint8_t>(stored[i]) : 0);
    // Checked before the casts below, because Get32 reads both fields back as signed 32-bit
    // values.
    if (offset + m.data.size() > 0x7FFFFFFF) throw std::invalid_argument("the archive would exceed 2 GB");
    Put32(out, static_cast<uint32_t>(offset));
    Put32(out, static_cast<uint32_t>(m.data.size()));
    offset += m.data.size();
  }
  for (const Member& m : members) out.insert(out.end(), m.data.begin(), m.data.end());
  return out;
}

Bytes StoredArticle(const std::vector<std::string>& lines) {
  Bytes out;
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (line.size() > 80)
      throw std::invalid_argument("line " + std::to_string(n + 1) + " is " + std::to_string(line.size()) +
                                  " characters long, more than 80");
    if (line.find_first_of("\r\n") != std::string::npos)
      throw std::invalid_argument("line " + std::to_string(n + 1) + " holds a line break");
    std::string stored = ScrambleText(line);
    out.insert(out.end(), stored.begin(), stored.end());
    // The line end is added after scrambling and stays plain; an empty line is stored as these two
    // bytes alone.
    out.push_back(13);
    out.push_back(10);
  }
  return out;
}

std::vector<std::string> ArticleLines(const Bytes& stored) {
  zv::Archive table;
  table.SubstitutionTable = zv::kSubstitutionTable;
  std::vector<std::string> lines;
  zv::ArticleLineCutter cutter;
  auto add = [&](const zv::ShortString<255>& s) { lines.push_back(zv::DescrambleText(table, s.view()).str()); };
  cutter.Feed(stored.data(), stored.size(), add);
  cutter.Finish(add);
  return lines;
}

// Returns null when no name matches exactly. The pointer goes into `entries`, so it lasts only
// while that vector is unchanged.
const ArchiveListing::Entry* ArchiveListing::Find(std::string_view name) const {
  const Entry* found = nullptr;
  for (const Entry& e : entries)
    if (e.name == name) found = &e;
  return found;
}

// Does no range check: `e` must come from this listing, where ReadArchive has already cut it to
// `bytes`.
Bytes ArchiveListing::MemberBytes(const Entry& e) const {
  return Bytes(bytes.begin() + e.offset, bytes.begin() + e.offset + e.length);
}

ArchiveListing ReadArchive(const std::filesystem::path& path) {
  ArchiveListing listing;
  listing.bytes = ReadFile(path);
  const Bytes& b = listing.bytes;
  if (b.size() < zv::kArchiveHeaderSize || !std::equal(zv::kArchiveMagic.begin(), zv::kArchiveMagic.end(), b.begin()))
    throw std::runtime_error(path.string() + ": not a Zentravolia 17 archive (wrong magic)");
  // The count is signed 16-bit once unmasked: FFFFh becomes -1 and gives no entries, while 300 is
  // held to the maximum.
  auto count = static_cast<int16_t>((b[15] | b[16] << 8) ^ zv::kCountMask);
  int entries = std::clamp<int>(count, 0, zv::kMaxArchiveEntries);
  zv::Archive table;
  table.SubstitutionTable = zv::kSubstitutionTable;
  const int64_t size = static_cast<int64_t>(b.size());
  for (int i = 1; i <= entries; ++i) {
    // Bytes of the directory the file does not hold read as zeros, as the readers' buffer does.
    uint8_t e[zv::kArchiveEntrySize] = {};
    size_t at = zv::kArchiveHeaderSize + static_cast<size_t>(zv::kArchiveEntrySize) * (i - 1);
    // An entry cut midway keeps the bytes it has: with 15 left, the name and the low half of the
    // offset survive and the rest is zero.
    if (at < b.size()) std::copy_n(b.begin() + at, std::min<size_t>(zv::kArchiveEntrySize, b.size() - at), e);
    if (at + zv::kArchiveEntrySize > b.size())
      listing.repairs.push_back("directory entry " + std::to_string(i) +
                                " lies past the end of the file: read as empty");
    int len = std::min<int>(e[0], 12);
    std::string name = zv::DescrambleText(table, std::string_view(reinterpret_cast<const char*>(&e[1]), len)).str();
    int64_t storedOffset = Get32(&e[13]), storedLength = Get32(&e[17]);
    // The offset is clamped first so that `size - offset` cannot be negative. In a 1000-byte file,
    // offset 900 with length 300 is cut to length 100, and offset 1200 becomes 1000 with length 0.
    int64_t offset = std::clamp<int64_t>(storedOffset, 0, size);
    int64_t length = std::clamp<int64_t>(storedLength, 0, size - offset);
    if (offset != storedOffset || length != storedLength)
      listing.repairs.push_back("member " + name + " (entry " + std::to_string(i) + ") lies outside the file: cut to " +
                                std::to_string(length) + " bytes at " + std::to_string(offset));
    listing.entries.push_back({i, name, static_cast<int32_t>(offset), static_cast<int32_t>(length)});
  }
  return listing;
}

}  // namespace zvdat
