#!/usr/bin/env bash
# Builds and runs every test: the unit and end-to-end tests, then the same
# suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
jobs=$(nproc 2>/dev/null || echo 2)

echo "== build and test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DJKSYSOP_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

echo "== fuzzing (libFuzzer, ${JKSYSOP_FUZZ_SECONDS:-30} s a target)"
scripts/fuzz.sh "${JKSYSOP_FUZZ_SECONDS:-30}"

echo "== Windows: jksysop.exe cross-built with MinGW-w64, tested under wine"
scripts/test-windows.sh
