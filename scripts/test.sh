#!/usr/bin/env bash
# Checks the house style first (scripts/format.sh --check, a second), then sets up, builds with
# warnings as errors and runs clang-tidy over src/ and tools/ (scripts/tidy.sh, under two minutes
# on 2 cores), and runs the whole test suite (installing into a temporary folder and building the
# .deb among its tests); then builds the tree once more with
# clang under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/, warnings as errors
# too), runs the suite again there, and runs every fuzz target for ZV_FUZZ_SECONDS (default 30)
# on its corpus. The fuzz targets share the sanitizer build, so it is compiled only once. Between the
# two, the web page is built with emscripten (build-web/) and tested in headless Chromium and Firefox.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "== house style (clang-format; clang-tidy after the build)"
bash scripts/setup.sh
bash scripts/format.sh --check
bash scripts/build.sh -DZV_WERROR=ON
bash scripts/tidy.sh build
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir build --output-on-failure -j "$jobs"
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
mkdir -p build-asan
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_SANITIZE=ON -DZV_FUZZ=ON -DZV_WERROR=ON \
  > build-asan/configure.log 2>&1 || { cat build-asan/configure.log; exit 1; }
ninja -C build-asan -j "$jobs" > build-asan/build.log 2>&1 || { grep -B5 -A20 -m3 'FAILED\|error:' build-asan/build.log; exit 1; }
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== fuzzing"
ZV_FUZZ_BUILD=build-asan bash scripts/fuzz.sh "${ZV_FUZZ_SECONDS:-30}"
