#!/usr/bin/env bash
# Checks the house style first (scripts/format.sh --check, a second), then sets up, builds with
# warnings as errors and runs clang-tidy over src/ and tools/ (scripts/tidy.sh, under two minutes
# on 2 cores), and runs the whole test suite (installing into a temporary folder and building the
# .deb among its tests); builds the tree once more with the default Makefile generator
# (tests/scripts/makefile_build.sh); drives the window host under Xvfb; builds the web page with
# emscripten (build-web/) and tests it in headless Chromium and Firefox; then builds the tree with
# clang under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/, warnings as errors
# too), runs the suite again there, and runs every fuzz target for ZV_FUZZ_SECONDS (default 30) on
# its corpus. The fuzz targets share the sanitizer build, so it is compiled only once. The builds
# are the presets of CMakePresets.json.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$zv_root"
echo "== house style (clang-format; clang-tidy after the build)"
bash scripts/setup.sh
bash scripts/format.sh --check
bash scripts/build.sh -DZV_WERROR=ON
bash scripts/tidy.sh build
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --preset native -j "$zv_jobs"
echo "== the whole tree once more with the default generator (Unix Makefiles)"
bash tests/scripts/makefile_build.sh "$zv_jobs"
# The window host once more under a real X server, with real key presses and clicks (xdotool):
# a program of the test's own, then both readers (taps and clicks after a rest, key bursts, a
# held key), with the dummy sound device so that the audio clock runs the ticks.
ZV_XVFB_TEST=1 xvfb-run -a env -u SDL_VIDEODRIVER build/tests/zv_tests --gtest_filter='SdlHost.Real*UnderX'

echo "== the web page (build-web), in headless Chromium"
bash scripts/web.sh --build-only
python3=/usr/bin/python3  # Debian's, which has python3-selenium
"$python3" tests/web/web_test.py build build-web
"$python3" tests/web/web_data_test.py build-web
echo "== the web page in headless Firefox (firefox-esr over Marionette)"
"$python3" tests/web/firefox_test.py build build-web

echo "== sanitizer build (build-asan)"
zv_configure asan build-asan
zv_build build-asan build-asan/build.log
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1  # the fuzz runs below too
ctest --preset asan -j "$zv_jobs"

echo "== fuzzing"
ZV_FUZZ_BUILD=build-asan bash scripts/fuzz.sh "${ZV_FUZZ_SECONDS:-30}"
