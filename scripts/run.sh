#!/usr/bin/env bash
# Sets up, builds, and starts the graphical reader on the sample issue (build/issue/ZV17.DAT).
# Options are passed to the reader, e.g. scripts/run.sh --fullscreen
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$zv_root"
bash scripts/build.sh
exec build/src/host/zv17 --dir build/issue "$@"
