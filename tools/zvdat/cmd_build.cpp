// zvdat build: an issue directory into ZV17.DAT.
#include <cstdio>
#include <stdexcept>

#include "zvdat/commands.h"
#include "zvdat/lib/command_line.h"
#include "zvdat/lib/issue_build.h"

namespace zvdat {

// Options may stand before, between or after the two paths, and --members may be repeated, its
// directories kept in order.
int CmdBuild(const Args& args) {
  std::vector<std::string> positional;
  std::vector<std::filesystem::path> memberDirs;
  bool strict = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--strict") {
      strict = true;
    } else if (args[i] == "--members") {
      if (i + 1 >= args.size()) throw UsageError("--members needs a directory");
      memberDirs.push_back(args[++i]);
    } else {
      // An unknown option lands here as well, so a misspelt one beside both paths makes three and
      // ends in the usage error.
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2) throw UsageError("");
  IssueBuild build = CollectIssue(positional[0], memberDirs);
  for (const std::string& p : build.problems) std::fprintf(stderr, "zvdat build: %s\n", p.c_str());
  std::string missing;
  // Each name brings its own leading space, so the list can follow the colon in the messages
  // directly.
  for (const std::string& m : build.missing) missing += " " + m;
  // Printed even when there are problems, so a strict run shows both lists at once.
  if (strict && !build.missing.empty())
    std::fprintf(stderr, "zvdat build: error: missing %zu member(s) the readers open:%s\n", build.missing.size(),
                 missing.c_str());
  // Problems stop the build in either mode, missing members only in strict mode. Returning before
  // the write leaves an earlier output file as it was.
  if (!build.problems.empty() || (strict && !build.missing.empty())) return 1;
  WriteFileAtomic(positional[1], BuildArchive(build.members));
  if (build.missing.empty()) {
    std::fprintf(stderr, "zvdat build: %s: %zu members\n", positional[1].c_str(), build.members.size());
  } else {
    // Said last, where a user looks: the file exists, yet the readers stop at the first of these.
    std::fprintf(stderr, "zvdat build: %s: %zu members, but the readers cannot run it: %zu member(s) they open are missing:%s\n",
                 positional[1].c_str(), build.members.size(), build.missing.size(), missing.c_str());
  }
  return 0;
}

}  // namespace zvdat
