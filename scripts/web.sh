#!/usr/bin/env bash
# Builds the magazine's web page into build-web/site/ (static files, the text files and the wasm also
# compressed beside themselves: copy them to any web server; the README says how nginx and Apache
# send the compressed copies)
# and serves it on 127.0.0.1. Options: --port N (default 8017), --build-only.
# Any current browser opens the address it prints; Debian's Firefox from a second terminal:
#   firefox-esr http://127.0.0.1:8017/          (a fresh profile: firefox-esr --profile DIR --no-remote URL)
# and headless, as tests/web/firefox_test.py drives it over its Marionette port:
#   firefox-esr --headless --marionette --profile DIR URL
set -euo pipefail
cd "$(dirname "$0")/.."
port=8017
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    --build-only) serve=0; shift ;;
    *) echo "usage: scripts/web.sh [--port N] [--build-only]" >&2; exit 2 ;;
  esac
done
# ZV17.DAT, the adapter's ROM font and the page's icons come from the native build's tools.
if [ ! -f build/build.ninja ]; then
  bash scripts/build.sh
else
  bash scripts/setup.sh
  ninja -C build -j "$(nproc 2>/dev/null || echo 2)" issue_dat zv_rom_font zv_iconrender > build-native-for-web.log 2>&1 || { tail -30 build-native-for-web.log; exit 1; }
fi
export NODE_PATH=/usr/share/nodejs  # emcc's acorn
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p build-web
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release > build-web/configure.log 2>&1 ||
  { cat build-web/configure.log; exit 1; }
ninja -C build-web -j "$jobs" site > build-web/build.log 2>&1 ||
  { grep -B5 -A20 -m3 'FAILED\|error' build-web/build.log; exit 1; }
[ "$serve" = 1 ] || exit 0
echo "The magazine: http://127.0.0.1:$port/   (zv17b: http://127.0.0.1:$port/?program=zv17b)"
echo "In Firefox: firefox-esr http://127.0.0.1:$port/"
exec python3 scripts/serve_site.py --port "$port" build-web/site
