// zvdat html: the issue in an archive as a static web site.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "zvdat/commands.h"
#include "zvdat/lib/command_line.h"
#include "zvdat/lib/command_progress.h"
#include "zvdat/lib/html_site.h"
#include "zvdat/lib/issue_document.h"

namespace zvdat {
namespace {

namespace fs = std::filesystem;

// A site that an earlier run wrote: its index names this command as its generator.
bool WrittenByUs(const fs::path& dir) {
  try {
    // A missing or unreadable index.html throws, which counts as "not ours", so CheckTarget
    // refuses the directory instead of letting it be replaced.
    Bytes index = ReadFile(dir / "index.html");
    return std::string(index.begin(), index.end()).find("<meta name=\"generator\" content=\"zvdat html\">") !=
           std::string::npos;
  } catch (const std::runtime_error&) {
    return false;
  }
}

// Whether OUTDIR may be (re)placed; throws when it holds something else.
void CheckTarget(const fs::path& out) {
  std::error_code ec;
  if (!fs::exists(out, ec)) return;
  if (!fs::is_directory(out, ec)) throw std::runtime_error(out.string() + " exists and is not a directory");
  if (fs::is_empty(out, ec) || WrittenByUs(out)) return;
  throw std::runtime_error(out.string() +
                           " holds files that zvdat html did not write; choose an empty or new directory");
}

// A directory beside `out`, removed again unless Keep is called.
class TempDir {
 public:
  explicit TempDir(const fs::path& out) {
    // A bare name such as "site" has an empty parent, so "." stands in for it. Staying in the
    // target's own directory lets PutInPlace move the result by renaming: "out/site" is built in
    // "out/.site.part-" plus six characters.
    fs::path parent = out.parent_path().empty() ? fs::path(".") : out.parent_path();
    std::string pattern = (parent / ("." + out.filename().string() + ".part-XXXXXX")).string();
    // mkdtemp writes the final name over the X's, so it needs the string's own writable buffer.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a directory beside " + out.string());
    path_ = pattern;
  }
  ~TempDir() {
    // The error_code form keeps remove_all from throwing out of a destructor, which may be running
    // because of another exception.
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  // Two copies would both remove the same directory.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  // An empty path_ tells the destructor that there is nothing to remove.
  void Release() { path_.clear(); }

 private:
  fs::path path_;
};

void PutInPlace(TempDir& built, const fs::path& out) {
  std::error_code ec;
  if (fs::exists(out, ec)) {
    // The old site must step aside first, because a directory cannot be renamed onto one that has
    // files in it.
    TempDir old(out);
    fs::rename(out, old.path() / "site", ec);  // the old site goes when `old` does
    if (ec) throw std::runtime_error("cannot replace " + out.string() + ": " + ec.message());
    fs::rename(built.path(), out, ec);
    if (ec) {
      // This has to happen before `old` goes out of scope, or its destructor would delete the
      // previous site along with the temporary directory.
      fs::rename(old.path() / "site", out);
      throw std::runtime_error("cannot write " + out.string() + ": " + ec.message());
    }
  } else {
    fs::rename(built.path(), out, ec);
    if (ec) throw std::runtime_error("cannot write " + out.string() + ": " + ec.message());
  }
  // mkdtemp makes a directory only its owner can enter; a web server running as another user needs
  // 0755.
  fs::permissions(out,
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                      fs::perms::others_exec,
                  ec);
  built.Release();
}

}  // namespace

int CmdHtml(const Args& args) {
  SiteOptions options;
  Args words;
  for (const std::string& a : args) {
    if (a == "--no-music") options.music = false;
    else if (a.rfind("--", 0) == 0) throw UsageError("unknown option " + a);
    else words.push_back(a);
  }
  if (words.size() != 2) throw UsageError("");
  const fs::path out = words[1];
  // Checked before the archive is read, so an unsuitable target fails at once.
  CheckTarget(out);
  Progress progress("zvdat html");
  progress.Step("reading " + words[0]);
  ArchiveListing archive = OpenArchiveArgument(words[0]);
  IssueDocument doc = ReadIssueDocument(archive, words[0], [&](const std::string& s) { progress.Step(s); });
  for (const std::string& w : doc.warnings) progress.Warn(w);
  options.progress = [&](const std::string& s) { progress.Step(s); };
  // If WriteSite throws, the destructor clears away the half-written site, and the one at `out`
  // has not been touched.
  TempDir built(out);
  WriteSite(doc, built.path(), options);
  PutInPlace(built, out);
  progress.Done();
  return 0;
}

}  // namespace zvdat
