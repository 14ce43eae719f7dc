#!/usr/bin/env bash
# Sets up, builds with warnings as errors, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh -DZV_WERROR=ON
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir build --output-on-failure -j "$(nproc 2>/dev/null || echo 2)"
# The window host once more under a real X server, with real key presses and clicks (xdotool).
ZV_XVFB_TEST=1 xvfb-run -a env -u SDL_VIDEODRIVER build/tests/zv_tests --gtest_filter='SdlHost.RealKeysAndClicksUnderX'
