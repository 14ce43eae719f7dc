// zvdat build: an issue directory into ZV17.DAT.
#include <cstdio>
#include <stdexcept>

#include "zvdat/commands.h"
#include "zvdat/lib/issue_build.h"

namespace zvdat {

int CmdBuild(const Args& args) {
  std::vector<std::string> positional;
  std::vector<std::filesystem::path> memberDirs;
  bool strict = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--strict") {
      strict = true;
    } else if (args[i] == "--members") {
      if (i + 1 >= args.size()) throw std::invalid_argument("--members needs a directory");
      memberDirs.push_back(args[++i]);
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2) throw std::invalid_argument("usage: zvdat build ISSUEDIR OUT.DAT [--members DIR]... [--strict]");
  IssueBuild build = CollectIssue(positional[0], memberDirs);
  for (const std::string& p : build.problems) std::fprintf(stderr, "zvdat build: %s\n", p.c_str());
  if (!build.missing.empty()) {
    std::fprintf(stderr, "zvdat build: %s %zu member(s) the readers open:", strict ? "error: missing" : "warning: missing",
                 build.missing.size());
    for (const std::string& m : build.missing) std::fprintf(stderr, " %s", m.c_str());
    std::fprintf(stderr, "\n");
  }
  if (!build.problems.empty() || (strict && !build.missing.empty())) return 1;
  WriteFileAtomic(positional[1], BuildArchive(build.members));
  std::fprintf(stderr, "zvdat build: %s: %zu members\n", positional[1].c_str(), build.members.size());
  return 0;
}

}  // namespace zvdat
