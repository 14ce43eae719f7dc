// zvdat epub: the issue in an archive as an EPUB 3 book.
#include <sys/stat.h>

#include <ctime>
#include <stdexcept>

#include "zvdat/commands.h"
#include "zvdat/lib/command_line.h"
#include "zvdat/lib/command_progress.h"
#include "zvdat/lib/epub_book.h"
#include "zvdat/lib/issue_document.h"

namespace zvdat {
namespace {

// The archive's modification time, as the book's dcterms:modified.
std::string ModifiedTime(const std::string& path) {
  struct stat st {};
  // A failed stat falls back to the current time, so the book gets a date either way.
  std::time_t t = stat(path.c_str(), &st) == 0 ? st.st_mtime : std::time(nullptr);
  std::tm tm{};
  // UTC, because the format below ends in a literal Z; local time would make the stamp wrong.
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

}  // namespace

int CmdEpub(const Args& args) {
  if (args.size() != 2) throw UsageError("");
  Progress progress("zvdat epub");
  progress.Step("reading " + args[0]);
  ArchiveListing archive = OpenArchiveArgument(args[0]);
  IssueDocument doc = ReadIssueDocument(archive, args[0], [&](const std::string& s) { progress.Step(s); });
  for (const std::string& w : doc.warnings) progress.Warn(w);
  progress.Step("writing " + args[1]);
  // The identifier is computed from the archive's bytes and the date from its file, not from the
  // output path.
  Bytes book = BuildEpub(doc, {BookIdentifier(archive.bytes), ModifiedTime(args[0])});
  // The whole book is in memory by now, so an error in reading or building leaves args[1]
  // untouched.
  WriteFileAtomic(args[1], book);
  progress.Done();
  return 0;
}

}  // namespace zvdat
