#!/usr/bin/env bash
# The test command: builds and runs every test, with every compiler warning an
# error, in about five minutes on a machine of 15 cores, after checking that
# every include points down the layers (scripts/check-layers.sh):
#   build/           unit and end-to-end tests (RelWithDebInfo, g++), the
#                    installed systemd units under systemd-analyze, the web
#                    page's in headless Chromium;
#   build-package/   the Debian package's own build (scripts/package.sh deb:
#                    Debian's flags, the shared C++ runtime): the same tests,
#                    and the package under lintian;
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
# Chromium and html5lib, and the packaging tools (dpkg-dev, lintian, systemd,
# groff, unzip, xmllint); and with npm, playwright-core into build/browser/.
# Every ctest fails when it finds no test, so a build left without tests (as
# -DJKSYSOP_TESTS=OFF would leave it) cannot pass for a good one.
#
# scripts/test.sh --quick is the inner loop: no installs, the layer and format
# checks, then build/ and its native tests alone.
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
[ "${1:-}" = "--quick" ] && quick=1
[ "$quick" -eq 1 ] || scripts/install-deps.sh test
jobs=$(nproc 2>/dev/null || echo 2)

echo "== layers"
scripts/check-layers.sh

echo "== format"
# Formatted as .clang-format says, so that a line is never squeezed by hand.
if command -v clang-format >/dev/null 2>&1; then
  git ls-files -co --exclude-standard 'src/*.cpp' 'src/*.h' 'fuzz/*.cpp' 'fuzz/*.h' 'bench/*.cpp' |
    xargs clang-format --dry-run --Werror
  echo "format: every source as .clang-format has it"
else
  echo "format: clang-format is not installed; not checked" >&2
  [ "$quick" -eq 1 ] || exit 1
fi

echo "== build and test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJKSYSOP_TESTS=ON -DJKSYSOP_SANITIZE=OFF \
  -DJKSYSOP_FUZZ=OFF -DJKSYSOP_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --no-tests=error --output-on-failure -j"$jobs"
[ "$quick" -eq 0 ] || exit 0

echo "== the Debian package: its own build, tested, and lintian on the package"
scripts/package.sh deb build-package -DJKSYSOP_TESTS=ON -DJKSYSOP_WERROR=ON
ctest --test-dir build-package --no-tests=error --output-on-failure -j"$jobs"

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
