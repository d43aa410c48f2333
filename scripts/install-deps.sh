#!/usr/bin/env bash
# Installs, with apt-get, what the build and the tests need and the machine lacks
# (Debian 12 or newer). Usage: scripts/install-deps.sh [build|deb|zip|test]
#   build  cmake, make, g++
#   deb    and what scripts/package.sh deb needs: dpkg-dev (dpkg-shlibdeps,
#          dpkg-buildflags)
#   zip    and what scripts/package.sh zip needs: MinGW-w64, groff (the
#          manual as text)
#   test   all of these, and GoogleTest, tmux, mandoc, clang with its sanitizer
#          and fuzzer runtime, and the tools that check the packages: lintian,
#          systemd (systemd-analyze), unzip, xmllint
set -euo pipefail
what=${1:-test}
SUDO=
[ "$(id -u)" -ne 0 ] && SUDO=sudo
updated=
install() {
  echo "Installing: $*"
  if [ -z "$updated" ]; then
    $SUDO apt-get update -qq
    updated=yes
  fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "$@" >/dev/null
}

need=()
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v g++ >/dev/null 2>&1 || need+=(g++)
command -v make >/dev/null 2>&1 || need+=(make)
if [ "$what" = deb ] || [ "$what" = test ]; then
  command -v dpkg-shlibdeps >/dev/null 2>&1 || need+=(dpkg-dev)
fi
if [ "$what" = zip ] || [ "$what" = test ]; then
  command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || need+=(g++-mingw-w64-x86-64-posix)
  command -v groff >/dev/null 2>&1 || need+=(groff-base)
fi
if [ "$what" = test ]; then
  dpkg -s libgtest-dev >/dev/null 2>&1 || need+=(libgtest-dev)
  dpkg -s libgmock-dev >/dev/null 2>&1 || need+=(libgmock-dev)
  command -v tmux >/dev/null 2>&1 || need+=(tmux)
  command -v mandoc >/dev/null 2>&1 || need+=(mandoc)
  command -v clang++ >/dev/null 2>&1 || need+=(clang)
  command -v clang-format >/dev/null 2>&1 || need+=(clang-format)
  command -v lintian >/dev/null 2>&1 || need+=(lintian)
  command -v systemd-analyze >/dev/null 2>&1 || need+=(systemd)
  command -v unzip >/dev/null 2>&1 || need+=(unzip)
  command -v xmllint >/dev/null 2>&1 || need+=(libxml2-utils)
fi
[ ${#need[@]} -eq 0 ] || install "${need[@]}"

# The sanitizer and fuzzer runtime of clang N comes in libclang-rt-N-dev where
# the distribution has that package (Debian 12 on), only recommended by clang.
available() { apt-cache policy "$1" 2>/dev/null | grep -E 'Candidate: [^(]' >/dev/null; }
if [ "$what" = test ]; then
  major=$(clang++ --version | sed -n '/clang version/{s/.*clang version \([0-9][0-9]*\).*/\1/p;q}')
  runtime=libclang-rt-$major-dev
  if [ -n "$major" ] && ! dpkg -s "$runtime" >/dev/null 2>&1; then
    if ! available "$runtime" && [ -z "$updated" ]; then
      $SUDO apt-get update -qq
      updated=yes
    fi
    if available "$runtime"; then install "$runtime"; fi
  fi
fi
