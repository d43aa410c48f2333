#!/usr/bin/env bash
# Builds a package of jksysop in a build directory of its own:
#   scripts/package.sh deb [BUILD-DIR] [CMAKE-OPTION...]
#       the Debian package, BUILD-DIR/jksysop_<version>-1_<arch>.deb (default
#       build-deb/): built with Debian's own compiler and linker flags
#       (dpkg-buildflags, hardening=+all), the C++ runtime shared as Debian's
#       packages share it, prefix /usr; install it with
#       apt install ./build-deb/jksysop_*.deb
#   scripts/package.sh zip [BUILD-DIR] [CMAKE-OPTION...]
#       the Windows zip, BUILD-DIR/jksysop-<version>-win64.zip (default
#       build-zip/), cross-built with MinGW-w64.
# The CMake options are added to the configuration (the test command adds
# -DJKSYSOP_TESTS=ON to test the package's own build). Installs with apt-get
# what the machine lacks (scripts/install-deps.sh deb or zip).
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:?usage: scripts/package.sh deb|zip [BUILD-DIR] [CMAKE-OPTION...]}
shift
case $kind in
  deb) build=build-deb ;;
  zip) build=build-zip ;;
  *)
    echo "scripts/package.sh: deb or zip, not '$kind'" >&2
    exit 2
    ;;
esac
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  build=$1
  shift
fi
scripts/install-deps.sh "$kind"
jobs=$(nproc 2>/dev/null || echo 2)

if [ "$kind" = deb ]; then
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=None -DJKSYSOP_TESTS=OFF -DJKSYSOP_STATIC_RUNTIME=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" "$@" >/dev/null
  cmake --build "$build" -j"$jobs"
  (cd "$build" && cpack -G DEB)
else
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DJKSYSOP_TESTS=OFF "$@" >/dev/null
  cmake --build "$build" -j"$jobs"
  (cd "$build" && cpack -G ZIP)
fi
