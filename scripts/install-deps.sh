#!/usr/bin/env bash
# Installs, with apt-get, what the build and the tests need and the machine lacks
# (Debian 12 or newer). Usage: scripts/install-deps.sh [build|deb|zip|test]
#   build  cmake, make, g++, nlohmann/json
#   deb    and what scripts/package.sh deb needs: dpkg-dev (dpkg-shlibdeps,
#          dpkg-buildflags)
#   zip    and what scripts/package.sh zip needs: MinGW-w64, groff (the
#          manual as text)
#   test   all of these, and GoogleTest, tmux, mandoc, clang with its sanitizer
#          and fuzzer runtime, and the tools that check the packages: lintian,
#          systemd (systemd-analyze), unzip, xmllint; for the web page's tests
#          html5lib, Chromium and Node.js, and with npm the browser test's
#          playwright-core into build/browser/ as tests/browser/package-lock.json
#          pins it (it downloads no browser: the test drives Debian's chromium)
set -euo pipefail
cd "$(dirname "$0")/.."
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
[ -f /usr/include/nlohmann/json.hpp ] || need+=(nlohmann-json3-dev)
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
  # The web page's tests: a strict HTML5 parser, and a real browser with a
  # monospaced font that has every code page 437 glyph.
  /usr/bin/python3 -c 'import html5lib' >/dev/null 2>&1 || need+=(python3-html5lib)
  command -v chromium >/dev/null 2>&1 || need+=(chromium)
  dpkg -s fonts-dejavu-core >/dev/null 2>&1 || need+=(fonts-dejavu-core)
  command -v node >/dev/null 2>&1 || need+=(nodejs)
  command -v npm >/dev/null 2>&1 || need+=(npm)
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

# playwright-core into the build tree, again only when the lock file changed.
if [ "$what" = test ]; then
  prefix=build/browser
  if ! cmp -s tests/browser/package-lock.json "$prefix/package-lock.json" ||
    [ ! -d "$prefix/node_modules/playwright-core" ]; then
    echo "Installing into $prefix: playwright-core (npm ci)"
    mkdir -p "$prefix"
    cp tests/browser/package.json tests/browser/package-lock.json "$prefix/"
    npm ci --prefix "$prefix" --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null
  fi
fi
