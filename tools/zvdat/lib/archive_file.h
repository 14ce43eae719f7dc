// The toolkit's side of ZV17.DAT: writing an archive from members, and reading one back with
// the same rules the readers use.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "formats/file_io.h"  // archives are read and written whole

namespace zvdat {

using Bytes = std::vector<uint8_t>;

struct Member {
  std::string name;  // the plain DOS name, as the readers look it up ("ZVTHINGS.DAT")
  Bytes data;
};

// Scrambles a plain text as the readers descramble it: reversed, through the inverse table.
std::string ScrambleText(std::string_view plain);

// The bytes of an archive holding `members` in order. Throws std::invalid_argument for more than
// 100 members, a name longer than 12 characters, or a duplicate name.
Bytes BuildArchive(const std::vector<Member>& members);

// An article's stored form from its lines of ZOZ-2 text: each scrambled and ended by CR LF.
// Throws std::invalid_argument for a line longer than 80 characters or holding CR or LF.
Bytes StoredArticle(const std::vector<std::string>& lines);

// The lines of a stored article, exactly as the readers cut and descramble them.
std::vector<std::string> ArticleLines(const Bytes& stored);

struct ArchiveListing {
  struct Entry {
    int index;
    std::string name;
    int32_t offset, length;
  };
  std::vector<Entry> entries;
  Bytes bytes;  // the whole file
  // What the reading had to mend, as the readers mend it: directory entries past the end of the
  // file read as empty, members cut to the file. One line each, for the commands to report.
  std::vector<std::string> repairs;
  // The bytes of the entry that the readers would open for `name` (highest index wins).
  const Entry* Find(std::string_view name) const;
  Bytes MemberBytes(const Entry& e) const;
};

// Reads an archive file as the readers do: a directory cut short by the end of the file leaves its
// missing entries empty, and every member is cut to the file. Throws std::runtime_error naming
// the file when it cannot be read or is not an archive (wrong magic).
ArchiveListing ReadArchive(const std::filesystem::path& path);

}  // namespace zvdat
