#!/usr/bin/env bash
# Formats the C++ sources of the tree with .clang-format (Debian's clang-format); with --check it
# changes nothing and fails, naming each place, when a file is not formatted.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=(-i)
case "${1:-}" in
  --check) mode=(--dry-run --Werror) ;;
  "") ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac
dirs=(src tools tests bench fuzz issue)
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  list() { git ls-files -z -- "${dirs[@]/%//*.cpp}" "${dirs[@]/%//*.h}" "${dirs[@]/%//*.inc}"; }
else
  list() { find "${dirs[@]}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) -print0; }
fi
list | xargs -0 -r -n 50 -P "$(nproc 2>/dev/null || echo 2)" clang-format "${mode[@]}" || {
  echo "format: the places above are not in the house style; scripts/format.sh formats them" >&2
  exit 1
}
