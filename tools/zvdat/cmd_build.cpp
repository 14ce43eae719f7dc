// zvdat build: an issue directory into ZV17.DAT.
#include <cstdio>
#include <stdexcept>

#include "zvdat/commands.h"
#include "zvdat/lib/command_line.h"
#include "zvdat/lib/issue_build.h"

namespace zvdat {

int CmdBuild(const Args& args) {
  std::vector<std::string> positional;
  std::vector<std::filesystem::path> memberDirs;
  bool strict = false;
  // Options may stand before, between or after the two names, as whatever is not an option is
  // collected in order.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--strict") {
      strict = true;
    } else if (args[i] == "--members") {
      if (i + 1 >= args.size()) throw UsageError("--members needs a directory");
      // The ++i consumes the directory, so the loop does not take it for a positional word.
      // Repeating --members adds further directories in the order given.
      memberDirs.push_back(args[++i]);
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2) throw UsageError("");
  IssueBuild build = CollectIssue(positional[0], memberDirs);
  // Everything found is printed before the decision to stop, so one run shows the whole list.
  for (const std::string& p : build.problems) std::fprintf(stderr, "zvdat build: %s\n", p.c_str());
  for (const std::string& w : build.warnings)
    std::fprintf(stderr, "zvdat build: %s: %s\n", strict ? "error" : "warning", w.c_str());
  std::string missing;
  // Each name brings its own leading space, which is why the formats below end in ":%s" without
  // one.
  for (const std::string& m : build.missing) missing += " " + m;
  if (strict && !build.missing.empty())
    std::fprintf(stderr, "zvdat build: error: missing %zu member(s) the readers open:%s\n", build.missing.size(),
                 missing.c_str());
  // Problems always stop the build; warnings and missing members do so only under --strict.
  // Returning before the write leaves an earlier archive as it was.
  if (!build.problems.empty() || (strict && (!build.missing.empty() || !build.warnings.empty()))) return 1;
  WriteFileAtomic(positional[1], BuildArchive(build.members));
  std::string warned = build.warnings.empty() ? "" : ", " + std::to_string(build.warnings.size()) + " warning(s) above";
  if (build.missing.empty()) {
    std::fprintf(stderr, "zvdat build: %s: %zu members%s\n", positional[1].c_str(), build.members.size(),
                 warned.c_str());
  } else {
    // Said last, where a user looks: the file exists, yet the readers stop at the first of these.
    std::fprintf(
        stderr,
        "zvdat build: %s: %zu members%s, but the readers cannot run it: %zu member(s) they open are missing:%s\n",
        positional[1].c_str(), build.members.size(), warned.c_str(), build.missing.size(), missing.c_str());
  }
  return 0;
}

}  // namespace zvdat
