#!/usr/bin/env bash
# Installs, with apt-get, what the build and the tests need and the machine lacks.
# Usage: scripts/install-deps.sh [build|test]
set -euo pipefail
what=${1:-test}

need=()
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v g++ >/dev/null 2>&1 || need+=(g++)
command -v make >/dev/null 2>&1 || need+=(make)
if [ "$what" = test ]; then
  dpkg -s libgtest-dev >/dev/null 2>&1 || need+=(libgtest-dev)
  dpkg -s libgmock-dev >/dev/null 2>&1 || need+=(libgmock-dev)
  command -v tmux >/dev/null 2>&1 || need+=(tmux)
  command -v mandoc >/dev/null 2>&1 || need+=(mandoc)
  command -v clang++ >/dev/null 2>&1 || need+=(clang)
  dpkg -s libclang-rt-14-dev >/dev/null 2>&1 || need+=(libclang-rt-14-dev)
fi

if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  SUDO=
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}" >/dev/null
fi
