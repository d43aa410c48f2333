#!/usr/bin/env bash
# Builds jksysop and runs one nightly maintenance on a copy of the example door
# directory, then shows what the run did. The example itself stays as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
jobs=$(nproc 2>/dev/null || echo 2)
# A build directory of its own: the test command's build/ keeps its tests.
cmake -S . -B build-example -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJKSYSOP_TESTS=OFF >/dev/null
cmake --build build-example -j"$jobs" --target jksysop >/dev/null

door=out/example-door
rm -rf out
mkdir -p out
cp -a examples/door "$door"

show() { printf '\n\033[1m== %s\033[0m\n' "$*"; }
games() { (cd "$door" && for f in JUMPKING.[0-9][0-9][0-9]; do
  [ -e "$f" ] || continue
  printf '%-14s %-16s %-16s status %s\n' "$f" "$(sed -n 1p "$f" | tr -d '\r')" \
    "$(sed -n 2p "$f" | tr -d '\r')" "$(sed -n 3p "$f" | tr -d '\r' | cut -d, -f1)"
done); }

show "Game files before the run (in $door)"
games

show "The run (its transcript, as cron would mail it)"
status=0
(cd "$door" && ../../build-example/jksysop --html=../jumpking.html --json=../jumpking.json \
  >../transcript.txt 2>../errors.txt) || status=$?
cat out/transcript.txt
cat out/errors.txt
echo "exit status: $status"

show "Game files after the run"
games
show "JUMPKING.NDX, the door's Index file"
cat "$door/JUMPKING.NDX" | tr -d '\r'
show "BLT5.TXT, the plain bulletin (code page 437 shown as UTF-8)"
iconv -f CP437 -t UTF-8 "$door/BLT5.TXT" | tr -d '\r'
show "BLT5.ANS, the ANSI bulletin, rendered"
iconv -f CP437 -t UTF-8 "$door/BLT5.ANS" | tr -d '\r\032'
printf '\033[0m\n'
show "out/jumpking.json, the standings for the board's scripts"
cat out/jumpking.json
echo "The results are in $door (transcript in out/transcript.txt); the bulletin as a web page is"
echo "out/jumpking.html: open it in a browser."
