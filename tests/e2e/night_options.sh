# The options a nightly job is tuned by, on a POSIX host: --wait for another
# run's lock (given up after its time, stopped at once by a signal),
# --min-age keeping a game finished lately (with --archive and --dry-run too),
# and a root run whose new files belong to the directory's owner.
source "$(dirname "$0")/lib.sh"
source "$JK_TESTS/make_door.sh"

# small_door DIR: games 1 and 2 in play, 3 finished.
small_door() {
  rm -rf "$1"
  mkdir -p "$1"
  make_config "$1/JUMPKING.CFG" BLT5.TXT BLT5.ANS 9
  make_game "$1/JUMPKING.001" Ann Bob 1 12
  make_game "$1/JUMPKING.002" Cy Di 2 7
  make_game "$1/JUMPKING.003" Ed Flo 4 30
}

# stopped_within SECONDS PID: waits for PID to end, at most SECONDS; sets
# STATUS (124 and the process killed when it did not end).
stopped_within() {
  local limit=$(($1 * 10)) pid=$2 i
  for ((i = 0; i < limit; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    wait "$pid"
    STATUS=124
  else
    wait "$pid"
    STATUS=$?
  fi
}

# --- --wait: the lock held by another is waited for. ---
dir="$SCRATCH/held"
small_door "$dir"
before=$(snapshot "$dir")
exec 8<"$dir"
at_exit "exec 8<&-"
flock -n 8 || fail "could not take the door's lock for the test"
# Held all along: error 70 once the two seconds are over, nothing touched.
start=$(date +%s%N)
run_in "$dir" --wait=2
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
expect_status 70 "--wait=2 on a lock held all along"
[ "$elapsed_ms" -ge 1900 ] || fail "--wait=2 gave up after $elapsed_ms ms"
grep -qxF "jksysop: error 70 locking the door directory: another jksysop run holds the door directory after a wait of 2 seconds" \
  "$dir.err" || fail "report line after the wait: $(cat "$dir.err")"
expect_tree "$dir" "$before"
# Freed while the run waits: it goes ahead.
(cd "$dir" && exec "$JKSYSOP" --wait=30 </dev/null >"$dir.out" 2>"$dir.err" 8<&-) &
waiter=$!
sleep 0.5
kill -0 "$waiter" 2>/dev/null || fail "the run did not wait for the lock"
expect_tree "$dir" "$before"
exec 8<&-
stopped_within 20 "$waiter"
expect_status 0 "--wait=30 with the lock freed meanwhile"
[ -e "$dir/JUMPKING.003" ] && fail "the waiting run did not purge"
# A bare --wait waits too (300 seconds); SIGTERM ends the wait at once.
small_door "$dir"
before=$(snapshot "$dir")
exec 8<"$dir"
flock -n 8 || fail "could not take the door's lock again"
(cd "$dir" && exec "$JKSYSOP" --wait </dev/null >"$dir.out" 2>"$dir.err" 8<&-) &
waiter=$!
sleep 0.5
kill -0 "$waiter" 2>/dev/null || fail "a bare --wait did not wait"
kill -TERM "$waiter"
stopped_within 10 "$waiter"
expect_status 143 "SIGTERM during the wait"
expect_tree "$dir" "$before"
exec 8<&-

# --- --min-age: a game finished lately stays until its file is that old. ---
# The run's clock is pinned at 12-22-2026 21:05 (lib.sh).
aged_door() {
  small_door "$1"
  make_game "$1/JUMPKING.004" Gus Hal 4 41
  make_game "$1/JUMPKING.005" Ida Jo 0 3
  touch -d "2026-12-01 12:00" "$1/JUMPKING.003"  # three weeks old
  touch -d "2026-12-15 21:05" "$1/JUMPKING.004"  # seven days old to the minute
  touch -d "2026-12-20 08:00" "$1/JUMPKING.005"  # in play, recent
}
# run_aged NAME EXPECTED-NAMES ARGS...: a run on an aged door; the Game files
# left are EXPECTED-NAMES.
run_aged() {
  local name=$1 want=$2
  shift 2
  dir="$SCRATCH/$name"
  aged_door "$dir"
  run_in "$dir" "$@"
  expect_status 0 "$name"
  [ "$(cd "$dir" && ls JUMPKING.0* | tr '\n' ' ')" = "$want" ] ||
    fail "$name: Game files $(cd "$dir" && ls JUMPKING.0* | tr '\n' ' ')"
}
# Seven days: game 3 and game 4 (exactly seven days old) go.
run_aged min7 "JUMPKING.001 JUMPKING.002 JUMPKING.003 " --min-age=7
grep -q '^Ida' "$dir/JUMPKING.003" || fail "min7: game 5 is not game 3 now"
# Eight days: game 4 stays, listed and renumbered as any game, "***" and all.
run_aged min8 "JUMPKING.001 JUMPKING.002 JUMPKING.003 JUMPKING.004 " --min-age=8
grep -q '^Gus' "$dir/JUMPKING.003" || fail "min8: game 4 is not game 3 now"
[ "$(tr -d '\r' <"$dir/JUMPKING.NDX" | sed -n 4p)" = '"Gus","Hal","***"," 41"' ] ||
  fail "min8: Index line of the kept finished game: $(sed -n 4p "$dir/JUMPKING.NDX")"
grep -q 'Gus' "$dir/BLT5.TXT" || fail "min8: the bulletin lacks the kept finished game"
# Without the option every finished game goes, however new.
run_aged none "JUMPKING.001 JUMPKING.002 JUMPKING.003 "
# A dry run plans the same, and changes nothing.
dir="$SCRATCH/dry"
aged_door "$dir"
before=$(snapshot "$dir")
run_in "$dir" --dry-run --min-age=8
expect_status 0 "--dry-run --min-age=8"
expect_tree "$dir" "$before"
grep -qF "  would delete JUMPKING.003 (Ed and Flo)" "$dir.out" || fail "dry run: game 3 not planned"
grep -qF "JUMPKING.004 (Gus" "$dir.out" && fail "dry run: the kept game is planned to go"
# An archive run takes only the old enough game.
mkdir -p "$SCRATCH/archive"
run_aged archived "JUMPKING.001 JUMPKING.002 JUMPKING.003 JUMPKING.004 " --min-age=8 \
  --archive="$SCRATCH/archive"
[ "$(ls "$SCRATCH/archive")" = 20261222-210500-JUMPKING.003 ] ||
  fail "archive holds: $(ls "$SCRATCH/archive")"

# --- A root run: what it creates belongs to the directory's owner. ---
if [ "$(id -u)" -eq 0 ]; then
  dir="$SCRATCH/owned"
  small_door "$dir"
  make_config "$dir/JUMPKING.CFG" 'BULL\BLT5.TXT' BLT5.ANS 9
  mkdir "$dir/BULL"
  printf 'old\r\n' >"$dir/BLT5.ANS" # root's, and rewritten in place
  chown nobody:nogroup "$dir"
  chown 4242:4343 "$dir/BULL"
  run_in "$dir"
  expect_status 0 "a root run"
  [ "$(stat -c %u:%g "$dir/BULL/BLT5.TXT")" = 4242:4343 ] ||
    fail "new bulletin owned by $(stat -c %u:%g "$dir/BULL/BLT5.TXT")"
  [ "$(stat -c %U "$dir/JUMPKING.NDX")" = nobody ] ||
    fail "new Index owned by $(stat -c %U "$dir/JUMPKING.NDX")"
  [ "$(stat -c %u:%g "$dir/BLT5.ANS")" = 0:0 ] ||
    fail "rewritten bulletin owned by $(stat -c %u:%g "$dir/BLT5.ANS")"
fi

finish
