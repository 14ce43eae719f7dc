#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy's checks, Debian's run-clang-tidy) over the sources of src/ and
# tools/ in the compile database of a native build (default build/); fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: no $build/compile_commands.json; configure the build first (scripts/build.sh)" >&2
  exit 2
fi
jobs=$(nproc 2>/dev/null || echo 2)
root=$(pwd -P)
# GCC's warning options in the database (-Wshadow=local) are unknown to clang: not a finding.
run-clang-tidy -p "$build" -j "$jobs" -quiet -extra-arg=-Wno-unknown-warning-option \
  "^$root/(src|tools)/" > "$build/tidy.log" 2>&1 || {
  grep -E 'warning:|error:' "$build/tidy.log" | sed 's/\x1b\[[0-9;]*m//g' | sort -u
  echo "tidy: findings above (the whole output in $build/tidy.log)" >&2
  exit 1
}
