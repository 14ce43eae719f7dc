/*
 * Reads the archive's header and directory into memory, then finds and opens members from that
 * copy. OpenArchive must run first: it installs the substitution table that DescrambleText needs
 * for the member names, and fills the 1-based directory that FindMember searches. OpenMember
 * relies on FindMember and opens the file afresh, because OpenArchive closes its own handle.
 */
#include "archive/archive.h"

#include <algorithm>

#include "pc/pc.h"
#include "rtl/dos_file.h"

namespace zv {

ArchiveStatus OpenArchive(Pc& pc, Archive& archive) {
  archive = Archive{};
  archive.SubstitutionTable = kSubstitutionTable;
  Dos::Handle file;
  if (pc.dos.Open(kArchiveFileName, Dos::Access::Read, file) != doserr::kOk) return ArchiveStatus::Missing;
  pc.dos.Size(file, archive.fileSize);

  uint8_t header[kArchiveHeaderSize] = {};
  uint32_t got = ReadUpTo(pc.dos, file, header, kArchiveHeaderSize);
  if (got < kArchiveMagic.size() || !std::equal(kArchiveMagic.begin(), kArchiveMagic.end(), header)) {
    pc.dos.Close(file);
    return ArchiveStatus::BadMagic;
  }
  // The count is stored low byte first and masked: bytes 79 3A make 0x3A79, which unmasks to 5.
  uint16_t word = static_cast<uint16_t>(header[15] | header[16] << 8);
  archive.entryCount = static_cast<int16_t>(word ^ kCountMask);

  int entries = std::clamp<int>(archive.entryCount, 0, kMaxArchiveEntries);
  uint8_t raw[kArchiveEntrySize * kMaxArchiveEntries] = {};
  ReadUpTo(pc.dos, file, raw, static_cast<uint32_t>(kArchiveEntrySize * entries));
  pc.dos.Close(file);

  auto i32 = [](const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | p[1] << 8 | p[2] << 16 |
                                static_cast<uint32_t>(p[3]) << 24);
  };
  const int64_t size = archive.fileSize;
  archive.neededSize = kArchiveHeaderSize + int64_t{kArchiveEntrySize} * entries;
  for (int i = 1; i <= entries; ++i) {
    const uint8_t* e = raw + (i - 1) * kArchiveEntrySize;
    ArchiveEntry& entry = archive.directory[i];
    int len = std::min<int>(e[0], 12);
    entry.name = DescrambleText(archive, std::string_view(reinterpret_cast<const char*>(e + 1), len)).view();
    // The uncut values count here, in 64 bits so that the sum cannot overflow. In a 1,000-byte
    // file an entry at 900 with length 300 raises neededSize to at least 1,200, but is kept with
    // length 100.
    if (i32(e + 13) >= 0 && i32(e + 17) > 0)
      archive.neededSize = std::max<int64_t>(archive.neededSize, int64_t{i32(e + 13)} + i32(e + 17));
    int64_t offset = std::clamp<int64_t>(i32(e + 13), 0, size);
    entry.offset = static_cast<int32_t>(offset);
    entry.length = static_cast<int32_t>(std::clamp<int64_t>(i32(e + 17), 0, size - offset));
  }
  if (archive.entryCount > kMaxArchiveEntries) archive.entryCount = kMaxArchiveEntries;
  return ArchiveStatus::Ok;
}

ShortString<80> DescrambleText(const Archive& archive, std::string_view stored) {
  ShortString<80> plain;
  size_t n = std::min<size_t>(stored.size(), 255);
  // Walks from the last stored byte to the first, so a string cut at 80 characters keeps the start
  // of its plain text.
  for (size_t i = 1; i <= n && plain.size() < 80; ++i)
    plain.push_back(static_cast<char>(archive.SubstitutionTable[static_cast<uint8_t>(stored[n - i])]));
  return plain;
}

int FindMember(const Archive& archive, std::string_view name) {
  int found = 0;
  for (int i = 1; i <= archive.entryCount; ++i)
    if (archive.directory[i].name == name) found = i;
  return found;
}

int OpenMember(Pc& pc, const Archive& archive, Dos::Handle& file, std::string_view name) {
  int found = FindMember(archive, name);
  if (found == 0) return 0;
  if (pc.dos.Open(kArchiveFileName, Dos::Access::Read, file) != doserr::kOk) return 0;
  // On success the file stays open, and closing it is left to the caller.
  pc.dos.Seek(file, static_cast<uint32_t>(archive.directory[found].offset));
  return found;
}

}  // namespace zv
