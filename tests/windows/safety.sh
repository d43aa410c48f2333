# What keeps the door's files safe under Windows: one run at a time in the
# door directory, NUL as a bulletin, and an Index replacement that leaves
# nothing beside it and keeps the old file's attributes (no bulletin written
# over a door file: bulletin_door_files.sh, on both hosts).
source "$(dirname "$0")/lib.sh"
source "$JK_TESTS/make_door.sh"

# small_door DIR [PLAIN]: games 1 and 2 in play, the plain bulletin at PLAIN.
small_door() {
  rm -rf "$1"
  mkdir -p "$1"
  make_config "$1/JUMPKING.CFG" "${2:-BLT5.TXT}" BLT5.ANS 9
  make_game "$1/JUMPKING.001" Ann Bob 1 12
  make_game "$1/JUMPKING.002" Cy Di 2 7
}

# Another program holds the lock file open (cmd.exe, its output redirected
# there, waiting for a line that comes only when the test closes the pipe): a
# second run fails at once with 70 and touches nothing.
dir="$SCRATCH/held"
small_door "$dir"
mkfifo "$SCRATCH/line"
(cd "$dir" && exec "$WINE" cmd /c "set /p x= >.jksysop.lock" <"$SCRATCH/line" >/dev/null 2>&1) &
holder=$!
exec 7>"$SCRATCH/line"
for _ in $(seq 1 100); do
  [ -e "$dir/.jksysop.lock" ] && break
  sleep 0.1
done
cp -a "$dir" "$SCRATCH/held.before"
run_in "$dir"
expect_status 70 "a second run"
tr -d '\r' <"$dir.err" |
  grep -qxF "jksysop: error 70 locking the door directory: another jksysop run holds the door directory" ||
  fail "report line: $(cat "$dir.err")"
# --wait: a lock held past the wait is 70 all the same; one let go meanwhile is
# taken, and the run goes ahead.
run_in "$dir" --wait=1
expect_status 70 "a run that waited a second"
tr -d '\r' <"$dir.err" |
  grep -qxF "jksysop: error 70 locking the door directory: another jksysop run holds the door directory after a wait of 1 second" ||
  fail "report line after the wait: $(cat "$dir.err")"
diff -r "$dir" "$SCRATCH/held.before" >/dev/null || fail "the second run changed the door"
(cd "$dir" && exec "$WINE" "$JKSYSOP" --wait=60 </dev/null >"$dir.out" 2>"$dir.err" 7>&-) &
waiter=$!
sleep 2
exec 7>&-
wait "$holder"
wait "$waiter"
STATUS=$?
expect_status 0 "a run that waited for the other"
# Once the other is gone, a run goes ahead and takes its lock file away.
run_in "$dir"
expect_status 0 "a run after the other"
[ -e "$dir/.jksysop.lock" ] && fail "the lock file is left"

# NUL takes the plain bulletin, as it did on DOS.
dir="$SCRATCH/nul"
small_door "$dir" NUL
run_in "$dir"
expect_status 0 "NUL as the plain bulletin"
[ -f "$dir/BLT5.ANS" ] || fail "no ANSI bulletin beside a NUL plain one"

# The Index replacement: a killed run's leftovers go, a directory of such a
# name stays, and a hidden Index is hidden still.
dir="$SCRATCH/index"
small_door "$dir"
printf 'old\r\n' >"$dir/JUMPKING.NDX"
printf 'half' >"$dir/.JUMPKING.NDX.new"
printf 'half' >"$dir/.JUMPKING.NDX.new-K1LL3D"
mkdir "$dir/.JUMPKING.NDX.new-FOLDER"
wine_in "$dir" attrib +h JUMPKING.NDX
run_in "$dir"
expect_status 0 "Index with leftovers"
[ "$(tr -d '\r' <"$dir/JUMPKING.NDX" | head -n 1)" = " 2 " ] || fail "Index not rebuilt"
[ "$(attributes_of "$dir" JUMPKING.NDX)" = AH ] ||
  fail "the Index lost its attributes ($(attributes_of "$dir" JUMPKING.NDX))"
[ "$(cd "$dir" && ls -A | grep '^\.' | tr '\n' ' ')" = ".JUMPKING.NDX.new-FOLDER " ] ||
  fail "beside the Index: $(ls -A "$dir")"

finish
