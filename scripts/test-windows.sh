#!/usr/bin/env bash
# Cross-builds jksysop.exe and the unit tests for 64-bit Windows with
# MinGW-w64, then runs the unit tests and the Windows end-to-end tests
# (tests/windows) under wine. Installs with apt-get what the machine lacks.
# Usage: scripts/test-windows.sh [build directory, default build-windows]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-windows}
mkdir -p "$build" && build=$(cd "$build" && pwd)
wine=/usr/lib/wine/wine64

need=()
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v make >/dev/null 2>&1 || need+=(make)
command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || need+=(g++-mingw-w64-x86-64-posix)
[ -x "$wine" ] || need+=(wine64)
[ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
[ -f /usr/include/nlohmann/json.hpp ] || need+=(nlohmann-json3-dev)
/usr/bin/python3 -c "import html5lib" >/dev/null 2>&1 || need+=(python3-html5lib)
command -v tmux >/dev/null 2>&1 || need+=(tmux)
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  SUDO=
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}" >/dev/null
fi
jobs=$(nproc 2>/dev/null || echo 2)

echo "== cross-build for Windows in $build"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJKSYSOP_TESTS=ON -DJKSYSOP_WERROR=ON >/dev/null
cmake --build "$build" -j"$jobs"
if x86_64-w64-mingw32-objdump -p "$build/jksysop.exe" | grep -i "DLL Name" |
  grep -viE "KERNEL32|msvcrt|USER32|ADVAPI32"; then
  echo "jksysop.exe needs a DLL that Windows does not bring" >&2
  exit 1
fi

echo "== unit and end-to-end tests under wine"
# The same prefix as the tests get from CTest, made once before they share it.
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all
trap '"$(dirname "$wine")/wineserver" -k >/dev/null 2>&1 || true' EXIT
"$wine" wineboot -i >/dev/null 2>&1 || true
# The end-to-end runs first, four at once, and the unit tests after them: one
# wineserver serves every process, and under the unit tests' load the
# emulator now and then fails to start cmd.exe or the program itself.
ctest --test-dir "$build" --no-tests=error --output-on-failure -j4 -L e2e
ctest --test-dir "$build" --no-tests=error --output-on-failure -j"$jobs" -LE e2e
