// Packing an issue directory into ZV17.DAT, checked against the compiled content table.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "zvdat/lib/archive_file.h"

namespace zvdat {

struct IssueBuild {
  std::vector<Member> members;        // in archive order
  std::vector<std::string> missing;   // members the readers open that the issue lacks
  std::vector<std::string> problems;  // broken rules (picture sizes, ...): always errors
  // What the readers would never show or could not hold: files of the issue that no menu or
  // table uses, articles longer than a reader holds at its default memory. Errors with --strict.
  std::vector<std::string> warnings;
};

// Every member name the two readers can open for this issue's content table.
std::vector<std::string> RequiredMembers();

// Reads ISSUEDIR/articles/NAME.txt (member NAME.DAT, flowed around its pictures) and every file of
// the `memberDirs` (generated members, packed under their own upper-case names). Throws
// SourceError for text that ZOZ-2 cannot hold. An article source that no menu opens is not
// packed; a member file that nothing opens is packed all the same; both are warnings.
IssueBuild CollectIssue(const std::filesystem::path& issueDir, const std::vector<std::filesystem::path>& memberDirs);

}  // namespace zvdat
