# The archive on the POSIX host when things go wrong: a run killed (SIGKILL)
# anywhere while it archives to another file system, then a clean run, leaves
# every game whole exactly once, in the door or in the archive, and nothing
# else in the archive; a root run's copy keeps the game's owner, group, mode
# and time; an archive directory that goes away after the run checked it, or
# one that holds no files (/proc), ends the run with 76 naming the archive,
# the games left in the door.
source "$(dirname "$0")/../private_mounts.sh"
source "$(dirname "$0")/lib.sh"

# new_door DIR: games 1 to 16, 5, 10 and 15 finished.
new_door() {
  mkdir -p "$1"
  make_config "$1/JUMPKING.CFG" BLT5.TXT BLT5.ANS
  make_games "$1" 16
}

sum_of() { md5sum <"$1" | cut -d' ' -f1; }

# A sanitizer build cannot look for leaks in a program a tracer holds.
traced() { ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$@"; }

# games_once DOOR ARCHIVE BEFORE WHAT: every Game file of BEFORE (the door as
# it was) is whole exactly once in DOOR or ARCHIVE, one in play in DOOR; the
# archive holds nothing but finished games, whole, under the names the
# archive gives.
games_once() {
  local door=$1 archive=$2 before=$3 what=$4 f sum name
  local -A count=() finished=()
  for f in "$before"/JUMPKING.[0-9][0-9][0-9]; do
    sum=$(sum_of "$f")
    count[$sum]=0
    [ "$(sed -n 3p "$f" | cut -d, -f1)" = 4 ] && finished[$sum]=1
  done
  for f in "$door"/JUMPKING.[0-9][0-9][0-9]; do
    [ -e "$f" ] || continue
    sum=$(sum_of "$f")
    [ -n "${count[$sum]+set}" ] || fail "$what: ${f##*/} in the door is no game that was there"
    count[$sum]=$((${count[$sum]:-0} + 1))
  done
  for name in $(ls -A "$archive"); do
    if ! [[ $name =~ ^[0-9]{8}-[0-9]{6}(-[0-9]+)?-JUMPKING\.[0-9]{3}$ ]]; then
      fail "$what: $name left in the archive"
      continue
    fi
    sum=$(sum_of "$archive/$name")
    if [ -z "${finished[$sum]:-}" ]; then
      fail "$what: $name in the archive is no finished game, whole"
      continue
    fi
    count[$sum]=$((count[$sum] + 1))
  done
  for sum in "${!count[@]}"; do
    [ "${count[$sum]}" -eq 1 ] || fail "$what: a game is there ${count[$sum]} times"
  done
}

# An archive directory that goes away after the run checked it: the first
# move (the first renameat2 of the run) finds it gone.
if command -v gdb >/dev/null 2>&1; then
  dir="$SCRATCH/gone"
  new_door "$dir"
  mkdir "$SCRATCH/gone.arc"
  cp -a "$dir" "$SCRATCH/gone.before"
  (cd "$dir" && traced gdb -q -nx -batch -ex 'catch syscall renameat2' -ex run \
    -ex "shell rm -r '$SCRATCH/gone.arc'" -ex delete -ex continue -ex 'quit $_exitcode' \
    --args "$JKSYSOP" "--archive=$SCRATCH/gone.arc" </dev/null >"$dir.out" 2>"$dir.err")
  STATUS=$?
  expect_status 76 "an archive directory gone after the check"
  grep -q "^jksysop: error 76 archiving JUMPKING.005 to $SCRATCH/gone.arc/20261222-210500-JUMPKING.005: " "$dir.err" ||
    fail "the error line names the archive: $(grep jksysop: "$dir.err")"
  expect_tree "$dir" "$SCRATCH/gone.before"
else
  echo "skipped: no gdb to take the archive away during a run"
fi

# An archive where no file can be made.
dir="$SCRATCH/proc"
new_door "$dir"
cp -a "$dir" "$SCRATCH/proc.before"
run_in "$dir" --archive=/proc
expect_status 76 "an archive on /proc"
grep -qx "jksysop: error 76 archiving JUMPKING.005 to /proc/20261222-210500-JUMPKING.005: No such file or directory" "$dir.err" ||
  fail "the error line names the archive: $(cat "$dir.err")"
expect_tree "$dir" "$SCRATCH/proc.before"

if ! mount_tmpfs "$SCRATCH/other"; then
  echo "skipped: no file system of the test's own for the archive (needs root and a mount namespace)"
  finish
fi

# A root run's copy is the game's as it was: owner, group, mode and time.
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
  dir="$SCRATCH/owned"
  new_door "$dir"
  chown nobody: "$dir/JUMPKING.005"
  chmod 600 "$dir/JUMPKING.005"
  touch -d '2026-01-02 03:04:05.123456789' "$dir/JUMPKING.005"
  want=$(stat -c '%u %g %a %y' "$dir/JUMPKING.005")
  mkdir "$SCRATCH/other/owned"
  run_in "$dir" "--archive=$SCRATCH/other/owned"
  expect_status 0 "a root run archiving another account's game"
  got=$(stat -c '%u %g %a %y' "$SCRATCH/other/owned/20261222-210500-JUMPKING.005")
  [ "$got" = "$want" ] || fail "the copy is '$got', the game was '$want'"
fi

# Killed at chosen system calls: every one that flushes, names or deletes a
# file, and forty more drawn with a fixed seed from all the calls of a run.
if command -v strace >/dev/null 2>&1; then
  dir="$SCRATCH/door"
  new_door "$dir"
  cp -a "$dir" "$SCRATCH/door.before"
  mkdir "$SCRATCH/other/arc"
  (cd "$dir" && traced strace -qq -o "$SCRATCH/calls" "$JKSYSOP" "--archive=$SCRATCH/other/arc" </dev/null >/dev/null 2>&1)
  total=$(grep -c '^[a-z0-9_]*(' "$SCRATCH/calls")
  points=()
  for call in fsync renameat2 rename unlink; do
    for ((n = 1; n <= $(grep -c "^$call(" "$SCRATCH/calls"); n++)); do points+=("$call:$n"); done
  done
  for n in $(awk -v total="$total" 'BEGIN { srand(20261222); while (k < 40) { n = int(rand() * total) + 1; if (!(n in seen)) { seen[n]; k++; print n } } }'); do
    points+=("all:$n")
  done
  [ "${#points[@]}" -gt 50 ] || fail "only ${#points[@]} points to kill the run at"
  for point in "${points[@]}"; do
    rm -rf "$dir" "$SCRATCH/other/arc"
    cp -a "$SCRATCH/door.before" "$dir"
    mkdir "$SCRATCH/other/arc"
    # The shell that waits for the killed run says so: that one is silenced.
    traced bash -c 'cd "$1" && strace -qq -o /dev/null -e "inject=$2:signal=KILL:when=$3" "$4" "--archive=$5" \
      </dev/null >/dev/null 2>&1; status=$?; exit $status' sh "$dir" "${point%:*}" "${point#*:}" \
      "$JKSYSOP" "$SCRATCH/other/arc" 2>/dev/null
    STATUS=$?
    [ "$STATUS" -eq 137 ] || [ "$STATUS" -eq 0 ] || fail "killed at $point: status $STATUS"
    run_in "$dir" "--archive=$SCRATCH/other/arc"
    expect_status 0 "the run after one killed at $point"
    games_once "$dir" "$SCRATCH/other/arc" "$SCRATCH/door.before" "killed at $point, then run again"
    ls -A "$dir" | grep -q '^\.JUMPKING' && fail "killed at $point, then run again: left $(ls -A "$dir" | grep '^\.')"
    [ "$FAILURES" -eq 0 ] || break
  done
else
  echo "skipped: no strace to kill the run at chosen system calls"
fi

finish
