# Every way a run can stop after the renumbering leaves a consistent door: a
# file-size limit (ulimit -f) is a full disk, memory running out (ulimit -v)
# is error 7, a signal during the command interpreter ends it and the run; the
# Index describes the renumbered Game files each time. The wait is for the
# interpreter itself, not for what it leaves running, and a dry run finds an
# interpreter that cannot be started, as the real run does.
source "$(dirname "$0")/lib.sh"

# night DIR: 35 Game files between 1 and 40, 7 of them finished, and a hall
# of fame.
night() {
  make_config "$1/JUMPKING.CFG" BLT5.TXT BLT5.ANS 99
  make_games "$1" 40
  make_index "$1/JUMPKING.NDX" ' 9 ' '"stale","index","PL1"," 1"'
  printf 'Hall of fame\r\n Gus 3\r\n' >"$1/JUMPKING.SCR"
}
# fresh NAME: a new door of that night in $SCRATCH/NAME; prints it.
fresh() {
  rm -rf "${SCRATCH:?}/$1"
  mkdir -p "$SCRATCH/$1"
  night "$SCRATCH/$1"
  echo "$SCRATCH/$1"
}
complete=$(fresh complete)
run_in "$complete"
[ "$STATUS" -eq 0 ] || fail "the complete night: status $STATUS"

# renumbered DIR WHAT: the Game files and the Index are those of the complete
# run, and no replacement file is left.
renumbered() {
  expect_games_and_index "$1" "$complete"
  ls -A "$1" | grep -q '^\.' && fail "$2: left $(ls -A "$1" | grep '^\.')"
}

# gone PID: the process has ended (it may wait to be reaped).
gone() {
  local look state
  for look in $(seq 1 500); do
    [ -r "/proc/$1/stat" ] || return 0
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1)
    [ -z "$state" ] || [ "$state" = Z ] && return 0
    sleep 0.01
  done
  return 1
}

# Processes the interpreters below leave behind, ended when the test ends.
SLEEPERS=$SCRATCH/sleepers
export SLEEPERS
touch "$SLEEPERS"
at_exit 'kill -KILL $(cat "$SLEEPERS") 2>/dev/null'

# interpreter NAME BODY: a command interpreter that merges as COPY does, then
# runs BODY.
interpreter() {
  mkdir -p "$SCRATCH/bin"
  printf '#!/bin/bash\n"%s/fake_comspec.sh" "$@"\n%s\n' "$JK_TESTS" "$2" >"$SCRATCH/bin/$1"
  chmod +x "$SCRATCH/bin/$1"
  echo "$SCRATCH/bin/$1"
}
export FAKE_COMSPEC_LOG=$SCRATCH/comspec.log

# A bulletin grows past the file-size limit (2 KiB; the Index is smaller):
# no SIGXFSZ, but error 61 as on a full disk, after the Index is rebuilt.
dir=$(fresh file_size)
(cd "$dir" && ulimit -f 2 && exec "$JKSYSOP" </dev/null 2>"$dir.err") | cat >"$dir.out"
STATUS=${PIPESTATUS[0]}
expect_status 61 "ulimit -f"
renumbered "$dir" "ulimit -f"
expect_transcript "$dir" "Oops!  Error  61 Occurred!"
expect_transcript "$dir" "Your Disk is Full!"
grep -qx "Creating new index file \.*" "$dir.out" || fail "ulimit -f: no Index rebuild on the console"
[ "$(cat "$dir.err")" = "jksysop: error 61 writing BLT5.TXT: File too large" ] ||
  fail "ulimit -f: standard error: $(cat "$dir.err")"
tail -n 1 "$dir.out" | grep -qE "jksysop: door=[^ ]+ result=error error=61 reason=\"disk full\" step=scoreboard found=35 deleted=7 archived=0 renumbered=24 second_names=0 in_play=28 bulletins=0 index=written$" ||
  fail "ulimit -f: summary line: $(tail -n 1 "$dir.out")"

# Memory runs out while the hall of fame is read for the merge (a sparse file
# of 256 MiB under a limit of 64 MiB, after the renumbering): error 7 through
# the error handler, with the Index rebuilt. A sanitizer's build cannot run
# under such a limit at all.
if ! (ulimit -v 65536 && "$JKSYSOP" --version >/dev/null 2>&1); then
  echo "skipped: $JKSYSOP cannot start under ulimit -v 65536 (a sanitizer's build)"
else
  dir=$(fresh memory)
  rm "$dir/JUMPKING.SCR"
  truncate -s 256M "$dir/JUMPKING.SCR"
  (cd "$dir" && ulimit -v 65536 && exec "$JKSYSOP" </dev/null >"$dir.out" 2>"$dir.err")
  STATUS=$?
  expect_status 7 "ulimit -v"
  renumbered "$dir" "ulimit -v"
  expect_transcript "$dir" "Oops!  Error  7 Occurred!"
  [ "$(cat "$dir.err")" = "jksysop: error 7: out of memory" ] ||
    fail "ulimit -v: standard error: $(cat "$dir.err")"
  tail -n 1 "$dir.out" | grep -qE " result=error error=7 reason=\"out of memory\" step=scoreboard .* index=written$" ||
    fail "ulimit -v: summary line: $(tail -n 1 "$dir.out")"
fi

# An interpreter that leaves a process behind holding its output, and one
# that leaves a daemon in a session of its own: the run ends as soon as the
# interpreter does (the guard of 60 s is many times what a run takes), and
# what was left behind is not waited for.
background=$(interpreter background 'sleep 1000 & echo $! >>"$SLEEPERS"')
daemon=$(interpreter daemon 'setsid bash -c '\''echo $$ >>"$SLEEPERS"; exec sleep 1000'\'' &')
for comspec in "$background" "$daemon"; do
  what=$(basename "$comspec")
  dir=$(fresh "$what")
  (cd "$dir" && COMSPEC=$comspec exec timeout -k 5 60 "$JKSYSOP" </dev/null >"$dir.out" 2>"$dir.err")
  STATUS=$?
  expect_status 0 "$what: the run ends with the interpreter"
  renumbered "$dir" "$what"
  [ -s "$dir.err" ] && fail "$what: standard error: $(cat "$dir.err")"
  grep -q "Hall of fame" "$dir/BLT5.ANS" || fail "$what: the ANSI bulletin was not merged"
  [ "$(wc -l <"$SLEEPERS")" -ge 2 ] || fail "$what: the interpreter left nothing behind"
  for pid in $(cat "$SLEEPERS"); do
    kill -0 "$pid" 2>/dev/null || fail "$what: what the interpreter left behind was ended"
    kill -KILL "$pid" 2>/dev/null
  done
  : >"$SLEEPERS"
done

# SIGTERM while the interpreter works: the interpreter and its child are
# ended, the Index is rebuilt for the renumbered games, status 143.
slow=$(interpreter slow 'sleep 1000 & echo $! >>"$SLEEPERS"; echo $$ >"$SLEEPERS.slow"; wait')
dir=$(fresh slow)
rm -f "$SLEEPERS.slow"
# timeout passes the SIGTERM on to the run.
(cd "$dir" && COMSPEC=$slow exec timeout -k 5 60 "$JKSYSOP" </dev/null >"$dir.out" 2>"$dir.err") &
run=$!
for _ in $(seq 1 1000); do
  [ -s "$SLEEPERS.slow" ] && break
  sleep 0.01
done
kill -TERM "$run"
wait "$run"
STATUS=$?
expect_status 143 "SIGTERM during the interpreter"
renumbered "$dir" "SIGTERM"
[ "$(cat "$dir.err")" = "jksysop: interrupted by SIGTERM; the Game files were renumbered and the Index rebuilt for them, but the bulletins may not all be written: run jksysop again to write them" ] ||
  fail "SIGTERM: standard error: $(cat "$dir.err")"
gone "$(cat "$SLEEPERS.slow")" || fail "SIGTERM: the interpreter still runs"
gone "$(cat "$SLEEPERS")" || fail "SIGTERM: the interpreter's child still runs"
[ -e "$dir/BLT5.ANS" ] && fail "SIGTERM: the run went on to the ANSI bulletin"

# An interpreter that cannot be started (a directory, a file without execute
# permission): the dry run ends with the real run's error, and changes
# nothing; the real run then ends with it after the renumbering.
mkdir -p "$SCRATCH/bin/folder"
printf '#!/bin/sh\n' >"$SCRATCH/bin/not_executable"
chmod 644 "$SCRATCH/bin/not_executable"
for comspec in "$SCRATCH/bin/folder" "$SCRATCH/bin/not_executable"; do
  what=$(basename "$comspec")
  dir=$(fresh "dry_$what")
  before=$(snapshot "$dir")
  COMSPEC=$comspec run_in "$dir" --dry-run
  expect_status 51 "$what: dry run"
  expect_tree "$dir" "$before"
  [ "$(cat "$dir.err")" = "jksysop: error 51 running $comspec: Permission denied" ] ||
    fail "$what: dry run: standard error: $(cat "$dir.err")"
  expect_transcript "$dir" "would end with error 51 running $comspec: Permission denied"
  cp "$dir.err" "$dir.dry.err"
  COMSPEC=$comspec run_in "$dir"
  expect_status 51 "$what: real run"
  renumbered "$dir" "$what"
  cmp -s "$dir.err" "$dir.dry.err" || fail "$what: real run: standard error: $(cat "$dir.err")"
done

finish
