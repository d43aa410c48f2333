#!/usr/bin/env bash
# Fails when a program source includes a header of a layer above its own:
# platform, then records, then database, maintenance and scoreboard, then
# console, then startup. Tests may reach up (a whole-run test lives in startup).
set -euo pipefail
cd "$(dirname "$0")/.."
above() {
  case $1 in
    platform) echo "records|database|maintenance|scoreboard|console|startup" ;;
    records) echo "database|maintenance|scoreboard|console|startup" ;;
    database) echo "maintenance|scoreboard|console|startup" ;;
    maintenance) echo "scoreboard|console|startup" ;;
    scoreboard) echo "maintenance|console|startup" ;;
    console) echo "startup" ;;
  esac
}
found=0
for layer in platform records database maintenance scoreboard console; do
  if git grep -nE "#include \"($(above $layer))/" -- "src/$layer" ':!*_test.cpp' ':!*_fixture.h' \
    ':!src/platform/file_system_contract.h'; then
    found=1
  fi
done
[ "$found" -eq 0 ] || { echo "an include points up the layers (above)" >&2; exit 1; }
echo "layers: every include points down"
