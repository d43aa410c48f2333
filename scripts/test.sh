#!/usr/bin/env bash
# The test command: builds and runs every test, with every compiler warning an
# error, in about five minutes on a machine of 15 cores, after checking that
# every include points down the layers (scripts/check-layers.sh):
#   build/           unit and end-to-end tests (RelWithDebInfo, g++), the web
#                    page's in headless Chromium among them;
#   build-sanitize/  the same under AddressSanitizer and UndefinedBehaviorSanitizer
#                    (Debug);
#   build-fuzz/      the fuzz tests (clang, libFuzzer): each target's corpus and
#                    regressions replayed, then fixed seeds and a fixed number of
#                    runs, so one commit always gets the same verdict
#                    (scripts/fuzz.sh --gate);
#   build-windows/   jksysop.exe cross-built with MinGW-w64, its unit and
#                    end-to-end tests under wine (scripts/test-windows.sh).
# Installs with apt-get what the machine lacks: cmake, make, g++, nlohmann/json,
# GoogleTest, tmux, clang and its sanitizer and fuzzer runtime, MinGW-w64, wine,
# Chromium and html5lib; and with npm, playwright-core into build/browser/.
# Every ctest fails when it finds no test, so a build left without tests (as
# -DJKSYSOP_TESTS=OFF would leave it) cannot pass for a good one.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
jobs=$(nproc 2>/dev/null || echo 2)

echo "== layers"
scripts/check-layers.sh

echo "== build and test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJKSYSOP_TESTS=ON -DJKSYSOP_SANITIZE=OFF \
  -DJKSYSOP_FUZZ=OFF -DJKSYSOP_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --no-tests=error --output-on-failure -j"$jobs"

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DJKSYSOP_TESTS=ON -DJKSYSOP_SANITIZE=ON \
  -DJKSYSOP_FUZZ=OFF -DJKSYSOP_WERROR=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --no-tests=error --output-on-failure -j"$jobs"

echo "== fuzz tests (libFuzzer): replays, then fixed seeds and runs"
scripts/fuzz.sh --gate

echo "== Windows: jksysop.exe cross-built with MinGW-w64, tested under wine"
scripts/test-windows.sh
