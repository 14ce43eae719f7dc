#!/usr/bin/env bash
# Sets up, builds, and starts the graphical reader on the sample issue (build/issue/ZV17.DAT).
# Options are passed to the reader, e.g. scripts/run.sh --fullscreen
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ ! -x build/src/host/zv17 ]; then
  echo "run: the graphical reader is not part of this build yet; the toolkit is: build/tools/zvdat/zvdat" >&2
  exit 1
fi
exec build/src/host/zv17 --dir build/issue "$@"
