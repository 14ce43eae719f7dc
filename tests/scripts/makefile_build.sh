#!/usr/bin/env bash
# The whole tree built once with CMake's default generator (Unix Makefiles, which Debian's package
# build uses) at full parallelism, in a scratch folder removed afterwards. Ninja orders a rule by
# the files it reads; Make orders two directories' rules only when their targets depend on each
# other, so a dependency missing between targets fails here first. With the makefiles preset: no
# optimisation or debug information, since only the order of the rules is in question.
# Usage: makefile_build.sh [JOBS]
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"
jobs=${1:-$zv_jobs}
scratch=$(mktemp -d "$zv_root/build-makefiles-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
start=$(date +%s)
unset CMAKE_GENERATOR  # the default generator, whatever the caller's environment prefers
cd "$zv_root"
zv_configure makefiles "$scratch"
grep -q '^CMAKE_GENERATOR:INTERNAL=Unix Makefiles$' "$scratch/CMakeCache.txt" ||
  { echo "makefile_build: the default generator is not Unix Makefiles here"; exit 1; }
zv_jobs=$jobs zv_build "$scratch" "$scratch/build.log"
echo "makefile build: the whole tree at -j$jobs in $(($(date +%s) - start)) s"
