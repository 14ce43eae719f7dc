/*
 * Resolves the words typed after a command into the bytes it works on. With two words, ReadInput
 * opens the archive, which prints its repairs, then asks MemberNamed for the entry and reads it.
 * Nothing is reported through return codes: a name that cannot be settled leaves as an exception.
 */
#include "zvdat/lib/command_line.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace zvdat {
namespace {

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// casts keep bytes above 127 from reaching std::toupper as negative values, which it does not
// accept.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

bool WantsHelp(std::span<const std::string> words) {
  return std::any_of(words.begin(), words.end(), [](const std::string& w) { return w == "--help" || w == "-h"; });
}

const ArchiveListing::Entry& MemberNamed(const ArchiveListing& archive, const std::string& archivePath,
                                         const std::string& name) {
  if (const ArchiveListing::Entry* exact = archive.Find(name)) return *exact;
  // Several entries of one name are one member (the readers open the last); different names that
  // only differ in case are a choice the user must make.
  std::vector<std::string> names;
  for (const ArchiveListing::Entry& e : archive.entries)
    if (SameIgnoringCase(e.name, name) && std::find(names.begin(), names.end(), e.name) == names.end())
      names.push_back(e.name);
  // The loop kept names, not entries, so Find is asked again: two entries called ZENE1.AMD give
  // one name, and typing zene1.amd then opens the same entry as the exact spelling.
  if (names.size() == 1) return *archive.Find(names[0]);
  if (names.empty())
    throw std::runtime_error(archivePath + ": no member named " + name + " ('zvdat list " + archivePath +
                             "' shows them)");
  std::string choices;
  for (const std::string& n : names) choices += " " + n;
  throw std::runtime_error(archivePath + ": " + name + " could be any of" + choices + "; give the name exactly");
}

ArchiveListing OpenArchiveArgument(const std::string& path) {
  ArchiveListing archive = ReadArchive(path);
  for (const std::string& repair : archive.repairs)
    std::fprintf(stderr, "zvdat: %s: %s\n", path.c_str(), repair.c_str());
  return archive;
}

Input ReadInput(std::span<const std::string> words) {
  Input in;
  if (words.size() == 1) {
    in.label = words[0];
    in.bytes = ReadFile(words[0]);
  } else if (words.size() == 2) {
    ArchiveListing archive = OpenArchiveArgument(words[0]);
    const ArchiveListing::Entry& e = MemberNamed(archive, words[0], words[1]);
    in.memberName = e.name;
    in.label = words[0] + ":" + e.name;
    in.bytes = archive.MemberBytes(e);
  } else {
    throw UsageError("");
  }
  return in;
}

}  // namespace zvdat
