#!/usr/bin/env bash
# The tree built once with CMake's default generator (Unix Makefiles, which Debian's package
# build uses) at full parallelism, in a scratch folder removed afterwards. Ninja orders a rule by
# the files it reads; Make orders two directories' rules only when their targets depend on each
# other, so a dependency missing between targets fails here first. Built: the targets whose rules
# read what another directory makes (the sample issue, the icons, the programs), without
# optimisation or debug information, since only the order of the rules is in question.
# Usage: makefile_build.sh [JOBS]
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"
jobs=${1:-$zv_jobs}
scratch=$(mktemp -d "$zv_root/build-makefiles-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
start=$(date +%s)
env -u CMAKE_GENERATOR cmake -S "$zv_root" -B "$scratch" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
  -DCMAKE_C_FLAGS_DEBUG=-O0 > "$scratch/configure.log" 2>&1 || { cat "$scratch/configure.log"; exit 1; }
grep -q '^CMAKE_GENERATOR:INTERNAL=Unix Makefiles$' "$scratch/CMakeCache.txt" ||
  { echo "makefile_build: the default generator is not Unix Makefiles here"; exit 1; }
zv_jobs=$jobs zv_build "$scratch" "$scratch/build.log" issue_dat icons zv17 zv17b zvdat
echo "makefile build: issue_dat, icons and the programs at -j$jobs in $(($(date +%s) - start)) s"
