#!/usr/bin/env bash
# Installs what is missing, then builds everything into build/ (programs, toolkit, sample issue)
# with the native preset of CMakePresets.json; arguments go to the configure step.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$zv_root"
bash scripts/setup.sh
cmake --preset native "$@" > build.log 2>&1 || { cat build.log; exit 1; }
cmake --build build -j "$zv_jobs"
