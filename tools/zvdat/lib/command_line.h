// What the toolkit's commands share on the command line: usage errors, --help, member names
// matched as a user types them, and an input given either as a file or as ARCHIVE MEMBER.
#pragma once
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "zvdat/lib/archive_file.h"

namespace zvdat {

// Wrong words on a command line, with the reason or an empty text. zvdat prints the reason, the
// command's usage and a pointer to its --help, and exits with status 2.
struct UsageError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// True when the words ask for the command's help ("--help" or "-h" anywhere among them).
bool WantsHelp(std::span<const std::string> words);

// The member a command line names: the one the readers would open for exactly that name, or else
// the single member whose name matches ignoring case ("zene1.amd" for ZENE1.AMD). Throws
// std::runtime_error naming the archive when there is none, or when several match ignoring case.
const ArchiveListing::Entry& MemberNamed(const ArchiveListing& archive, const std::string& archivePath,
                                         const std::string& name);

// An archive named on a command line, read as the readers read it; what had to be mended on the
// way (a directory or members cut short by the end of the file) is said on standard error.
ArchiveListing OpenArchiveArgument(const std::string& path);

// A command's input, given as one word (a file) or two (ARCHIVE MEMBER).
struct Input {
  std::string label;       // "SONG.AMD" or "ZV17.DAT:ZENE1.AMD", for messages
  std::string memberName;  // the member's name as stored; empty for a plain file
  Bytes bytes;
};
// Reads the input that `words` name: FILE, or ARCHIVE MEMBER. Throws UsageError for any other count.
Input ReadInput(std::span<const std::string> words);

}  // namespace zvdat
