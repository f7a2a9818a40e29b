#!/usr/bin/env bash
# Sets up, builds and runs every test: once in a normal build, once with AddressSanitizer
# and UndefinedBehaviorSanitizer; then each fuzz target for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Before building: every C++ file on the style and the layering, and generated content as
# its scripts make it.
scripts/check_style.sh
scripts/check_content.sh
jobs=$(nproc)
export ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen

scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd build && ctest --output-on-failure -j "$jobs")

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DSM_SANITIZE=ON -DSM_BUILD_BENCH=OFF
# The twenty-level autoplay and the till's two rounds of its ring run in the plain build
# only: under the sanitizers they take minutes and cover nothing the shorter runs do not.
(cd build-asan && ctest --output-on-failure -j "$jobs" -E '^autoplay\.(levels_1-20|cashier_two_rings)$')

# Each fuzz target for a short while from its kept corpus and seeds, new finds kept out of the
# tree (scripts/fuzz.sh --long runs them for hours).
scripts/fuzz.sh 12

# The browser build and its page tests in headless Chromium (the native game draws the frame
# the page's is compared with).
web_start=$(date +%s)
scripts/setup_web.sh
scripts/web.sh --build-only
node web/page_test.mjs build-web/site build/supermarket
echo "web build and page tests: $(($(date +%s) - web_start)) s"
