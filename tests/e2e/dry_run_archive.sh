# A dry run leaves the door exactly as it was and tells what a real run then
# does; an archive keeps the finished games, on this file system or another
# (on Windows: archive_across.sh).
# Hosts: posix windows
source "$(dirname "$0")/lib.sh"
source "$JK_TESTS/make_door.sh"

# state DIR: every name, size, mode and time below DIR. On Windows the lock
# file that keeps a second run out comes and goes in DIR, dry run or not, so
# DIR's own time is left out there.
state() {
  local top=()
  on_windows && top=(-mindepth 1)
  (cd "$1" && find . "${top[@]}" -printf '%P %s %m %T@\n' | sort)
}

# plan_lines FILE HEADING: the indented lines after a plan item starting with
# HEADING, indent removed.
plan_lines() {
  awk -v h="$2" 'index($0, h) == 1 { on = 1; next } on && /^    / { print substr($0, 5); next } { on = 0 }' "$1"
}

dir="$SCRATCH/door"
db_gaps "$dir"
state "$dir" >"$SCRATCH/before.state"
cp -a "$dir" "$SCRATCH/copy"
run_in "$dir" -n
expect_status 0 "dry run"
state "$dir" >"$SCRATCH/after.state"
cmp -s "$SCRATCH/before.state" "$SCRATCH/after.state" || fail "the dry run changed names, sizes, modes or times"
for f in $(cd "$SCRATCH/copy" && find . -type f); do
  cmp -s "$SCRATCH/copy/$f" "$dir/$f" || fail "the dry run changed $f"
done
plan="$dir.plan"
tr -d '\r' <"$dir.out" >"$plan" # a Windows transcript into a file ends its lines with CR LF
[ "$(head -n 1 "$plan")" = 'Dry run: nothing will be changed on the disk.' ] || fail "transcript heading: $(head -n 1 "$plan")"
grep -qxF 'Dry run: nothing was changed. What a real run would do:' "$plan" || fail "no plan heading"

# The real run does what the plan said.
grep '^  would delete ' "$plan" | sed 's/^  would delete \([^ ]*\) .*/\1/' >"$SCRATCH/deleted"
grep '^  would rename ' "$plan" | sed 's/^  would rename //' >"$SCRATCH/renamed"
plan_lines "$plan" '  would write the Index file JUMPKING.NDX' >"$SCRATCH/index.plan"
plan_lines "$plan" '  would write the bulletin BULL\BLT5 ' >"$SCRATCH/bulletin.plan"
[ -s "$SCRATCH/deleted" ] && [ -s "$SCRATCH/renamed" ] || fail "the plan names no deletion or rename"
run_in "$dir"
expect_status 0 "real run after the dry run"
# Every game names its number, so a deleted one matches no file left.
while read -r name; do
  for f in "$dir"/JUMPKING.*; do
    cmp -s "$SCRATCH/copy/$name" "$f" && fail "$name planned for deletion is still there as $f"
  done
done <"$SCRATCH/deleted"
while read -r from _ to; do
  cmp -s "$SCRATCH/copy/$from" "$dir/$to" || fail "$to is not the former $from"
done <"$SCRATCH/renamed"
sed 's/\r$//' "$dir/JUMPKING.NDX" | cmp -s - "$SCRATCH/index.plan" || fail "the Index file is not the planned one"
iconv -f CP437 -t UTF-8 "$dir/BULL/BLT5" | sed 's/\r$//' | head -n "$(wc -l <"$SCRATCH/bulletin.plan")" |
  cmp -s - "$SCRATCH/bulletin.plan" || fail "the bulletin does not begin as planned"

# The archive on the same file system, one name already taken.
dir="$SCRATCH/archived"
db_gaps "$dir"
mkdir "$SCRATCH/arc"
touch "$SCRATCH/arc/20261222-210500-JUMPKING.005"
cp "$dir/JUMPKING.005" "$SCRATCH/game5"
run_in "$dir" "--archive=$SCRATCH/arc"
expect_status 0 "archive on the same file system"
[ -s "$SCRATCH/arc/20261222-210500-JUMPKING.005" ] && fail "a taken archive name was replaced"
cmp -s "$SCRATCH/game5" "$SCRATCH/arc/20261222-210500-1-JUMPKING.005" || fail "game 5 not archived under -1"
[ -f "$SCRATCH/arc/20261222-210500-JUMPKING.010" ] || fail "game 10 not archived"

# A missing archive directory: 76, and the door as it was.
dir="$SCRATCH/noarchive"
db_gaps "$dir"
state "$dir" >"$SCRATCH/before.state"
run_in "$dir" "--archive=$SCRATCH/none"
expect_status 76 "missing archive directory"
state "$dir" | cmp -s - "$SCRATCH/before.state" || fail "a run with a missing archive changed the door"

# The archive on another file system: copied, then the original removed.
dir="$SCRATCH/across"
db_gaps "$dir"
mkdir "$SCRATCH/other"
cp "$dir/JUMPKING.005" "$SCRATCH/game5"
if on_windows; then
  :
elif [ "$(id -u)" -ne 0 ] || ! unshare -m --propagation private true 2>/dev/null; then
  echo "skipped: no private mount namespace for the archive on another file system"
else
  unshare -m --propagation private sh -c '
    mount -t tmpfs none "$1/other" || exit 99
    cd "$2" && "$3" "--archive=$1/other" </dev/null >"$2.out" 2>"$2.err"
    status=$?
    cmp -s "$1/game5" "$1/other/20261222-210500-JUMPKING.005" || exit 98
    exit $status' sh "$SCRATCH" "$dir" "$JKSYSOP"
  STATUS=$?
  if [ "$STATUS" -eq 99 ]; then
    echo "skipped: tmpfs could not be mounted"
  else
    expect_status 0 "archive on another file system"
    for f in "$dir"/JUMPKING.*; do
      cmp -s "$SCRATCH/game5" "$f" && fail "game 5 is still in the door after its copy, as $f"
    done
  fi
fi

finish
