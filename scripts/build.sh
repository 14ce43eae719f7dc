#!/usr/bin/env bash
# Installs what is missing, then builds everything into build/ (programs, toolkit, sample issue).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > build.log 2>&1 || { cat build.log; exit 1; }
ninja -C build -j "$jobs"
