# An archive on another file system (a tmpfs of the test's own): each game is
# copied whole under a temporary name and only then named, keeping the time
# of its last move; a full archive volume leaves the game in the door and
# nothing in the archive; what killed runs left (a temporary file, a game
# copied whole but not yet deleted from the door) is put right by the next run.
# Hosts: posix windows
source "$(dirname "$0")/../private_mounts.sh"
source "$(dirname "$0")/lib.sh"

if ! mount_tmpfs "$SCRATCH/other"; then
  echo "skipped: no file system of the test's own for the archive (needs root and a mount namespace)"
  exit 0
fi
on_windows && at_exit "'$(dirname "$WINE")/wineserver' -k"

# archive_path DIR: DIR as the program is given it on this host.
archive_path() {
  if on_windows; then printf 'Z:%s' "${1//\//\\}"; else printf '%s' "$1"; fi
}

# new_door DIR: games 1 to 11, 5 and 10 finished, a time of its own on game 5.
new_door() {
  mkdir -p "$1"
  make_config "$1/JUMPKING.CFG" BLT5.TXT BLT5.ANS
  make_games "$1" 11
  touch -d '2026-01-02 03:04:05' "$1/JUMPKING.005"
}

# only_games DIR: the names in DIR, dot files included, that the archive
# gives games.
expect_only_archive_names() {
  local name
  for name in $(ls -A "$1"); do
    [[ $name =~ ^[0-9]{8}-[0-9]{6}(-[0-9]+)?-JUMPKING\.[0-9]{3}$ ]] || fail "$2: $name left in the archive"
  done
}

# Copied whole, with the time of the game's last move, and nothing beside it.
dir="$SCRATCH/door"
new_door "$dir"
cp -p "$dir/JUMPKING.005" "$SCRATCH/game5"
cp -p "$dir/JUMPKING.010" "$SCRATCH/game10"
mkdir "$SCRATCH/other/arc"
run_in "$dir" "--archive=$(archive_path "$SCRATCH/other/arc")"
expect_status 0 "archive on another file system"
arc="$SCRATCH/other/arc"
cmp -s "$SCRATCH/game5" "$arc/20261222-210500-JUMPKING.005" || fail "game 5 not archived whole"
cmp -s "$SCRATCH/game10" "$arc/20261222-210500-JUMPKING.010" || fail "game 10 not archived whole"
[ "$(stat -c %Y "$arc/20261222-210500-JUMPKING.005")" = "$(stat -c %Y "$SCRATCH/game5")" ] ||
  fail "the copy of game 5 has a time of its own: $(stat -c %y "$arc/20261222-210500-JUMPKING.005")"
expect_only_archive_names "$arc" "a copy"
for f in "$dir"/JUMPKING.0*; do
  cmp -s "$SCRATCH/game5" "$f" && fail "game 5 is still in the door, as $f"
done

# A full archive volume: the game stays, and not a byte of it is in the archive.
dir="$SCRATCH/full"
new_door "$dir"
for ((i = 0; i < 2000; i++)); do printf 'the game goes on and on, line %s\r\n' "$i"; done >>"$dir/JUMPKING.005"
cp -a "$dir" "$SCRATCH/full.before"
if mount_tmpfs "$SCRATCH/small" size=16k; then
  run_in "$dir" "--archive=$(archive_path "$SCRATCH/small")"
  expect_status 61 "a full archive volume"
  [ -z "$(ls -A "$SCRATCH/small")" ] || fail "a full archive volume holds: $(ls -A "$SCRATCH/small")"
  expect_tree "$dir" "$SCRATCH/full.before"
else
  fail "a second tmpfs could not be mounted"
fi

# What killed runs left: a copy's temporary file, and game 10 copied whole
# but still in the door; an earlier night's game 5, cut short, is not game 5.
dir="$SCRATCH/again"
new_door "$dir"
cp -p "$dir/JUMPKING.005" "$SCRATCH/game5"
mkdir "$SCRATCH/other/again"
arc="$SCRATCH/other/again"
head -c 100 "$dir/JUMPKING.005" >"$arc/.JUMPKING.005.new-Killed"
head -c 100 "$dir/JUMPKING.005" >"$arc/20261221-043001-JUMPKING.005"
cp "$dir/JUMPKING.010" "$arc/20261221-043001-1-JUMPKING.010"
run_in "$dir" "--archive=$(archive_path "$arc")"
expect_status 0 "the run after killed ones"
[ "$(ls -A "$arc" | tr '\n' ' ')" = "20261221-043001-1-JUMPKING.010 20261221-043001-JUMPKING.005 20261222-210500-JUMPKING.005 " ] ||
  fail "the archive after killed runs holds: $(ls -A "$arc" | tr '\n' ' ')"
cmp -s "$SCRATCH/game5" "$arc/20261222-210500-JUMPKING.005" || fail "game 5 not archived whole"
grep -q " deleted=0 archived=2 " "$dir.out" || fail "summary: $(tail -n 1 "$dir.out")"
for f in "$dir"/JUMPKING.0*; do
  cmp -s "$arc/20261221-043001-1-JUMPKING.010" "$f" && fail "game 10 is still in the door, as $f"
done

finish
