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
source "$(dirname "$0")/common.sh"
cd "$zv_root"
port=8017
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    --build-only) serve=0; shift ;;
    *) echo "usage: scripts/web.sh [--port N] [--build-only]" >&2; exit 2 ;;
  esac
done
# ZV17.DAT, the adapter's ROM font and the page's icons come from the native build's tools
# (the web preset's ZV_NATIVE_BUILD, build/).
if [ ! -f build/CMakeCache.txt ]; then
  bash scripts/build.sh
else
  bash scripts/setup.sh
  zv_build build build-native-for-web.log issue_dat zv_rom_font zv_iconrender
fi
export NODE_PATH=/usr/share/nodejs  # emcc's acorn
zv_configure web build-web
zv_build build-web build-web/build.log site
[ "$serve" = 1 ] || exit 0
echo "The magazine: http://127.0.0.1:$port/   (zv17b: http://127.0.0.1:$port/?program=zv17b)"
echo "In Firefox: firefox-esr http://127.0.0.1:$port/"
exec python3 scripts/serve_site.py --port "$port" build-web/site
