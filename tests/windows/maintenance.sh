# Complete runs and runs that stop, under wine: the purge, the renumbering and
# the Index file as on Linux, with Windows' own attributes: a hidden Game file
# is missing to the deletion, a read-only one refuses it.
source "$(dirname "$0")/lib.sh"

# 002 finished; 004 becomes 002; 030 lies above the setting. No JUMPKING.SCR,
# so the bulletins are not merged and match the Linux run byte for byte.
dir=$(door db_typical)
run_in "$dir"
expect_status 0 "typical run"
expect_games_and_index db_typical "$dir"
expect_transcript "$dir" "Searching the Database  ......"
expect_transcript "$dir" "Time to Delete these finished games! ."
expect_transcript "$dir" "Renaming files! .."
expect_transcript "$dir" "Creating new index file .."
grep -q $'\033' "$dir.out" && fail "escape sequence in the transcript"

dir=$(door db_all_finished)
run_in "$dir"
expect_status 0 "every game finished"
expect_games_and_index db_all_finished "$dir"

# Lower-case names: found in any case; a renamed file takes the program's
# spelling, a file already in its place and the Index file keep theirs.
dir=$(door db_lowercase)
run_in "$dir"
expect_status 0 "lower-case names"
expect_games_and_index db_lowercase "$dir"

# A read-only finished Game file (attrib +r): the deletion is refused with 75,
# the error screen ends the run, nothing is touched.
dir=$(door db_read_only)
wine_in "$dir" attrib +r JUMPKING.002
run_in "$dir"
expect_status 75 "read-only Game file"
expect_tree "$dir" "$JK_TESTS/doors/db_read_only/before"
expect_transcript "$dir" "Oops!  Error  75 Occurred!"

# A read-only Index file: the games are renumbered, the old Index stays.
dir=$(door db_read_only)
wine_in "$dir" attrib +r JUMPKING.NDX
run_in "$dir"
expect_status 75 "read-only Index file"
expect_games_and_index db_read_only "$dir"
[ -z "$(ls "$dir" | grep -vE '^(JUMPKING\.(00[12]|NDX|CFG)|BLT5\.(TXT|ANS))$')" ] || fail "files left beside the Index: $(ls "$dir")"

# A hidden finished Game file, the last one: the deletion's directory search
# does not find it, so it stays, with no message; the run completes and the
# Index file lists the two games kept.
dir=$(door db_typical)
rm "$dir/JUMPKING.030"
mv "$dir/JUMPKING.002" "$dir/JUMPKING.005"
wine_in "$dir" attrib +h JUMPKING.005
if [ "$(attributes_of "$dir" JUMPKING.005)" != AH ]; then
  fail "wine cannot hide a file here (attributes $(attributes_of "$dir" JUMPKING.005))"
else
  run_in "$dir"
  expect_status 0 "hidden finished Game file"
  [ -f "$dir/JUMPKING.005" ] || fail "the hidden Game file was deleted"
  [ "$(attributes_of "$dir" JUMPKING.005)" = AH ] || fail "the hidden Game file lost its attributes"
  cmp -s "$dir/JUMPKING.005" "$JK_TESTS/doors/db_typical/before/JUMPKING.002" || fail "hidden Game file changed"
  cmp -s "$dir/JUMPKING.NDX" "$JK_TESTS/doors/db_typical/after/JUMPKING.NDX" || fail "Index file"
  expect_transcript "$dir" "Time to Delete these finished games! ."
  grep -q "Oops" "$dir.out" && fail "error screen for a hidden Game file"
fi

# Runs that stop in the scan leave every file as it was.
dir=$(door db_directory)
run_in "$dir"
expect_status 75 "directory named like a Game file"
expect_tree "$dir" "$JK_TESTS/doors/db_directory/before"

dir=$(door db_short_game)
run_in "$dir"
expect_status 62 "short Game file"
expect_tree "$dir" "$JK_TESTS/doors/db_short_game/before"

dir=$(door db_no_games)
run_in "$dir"
expect_status 0 "no games"
expect_tree "$dir" "$JK_TESTS/doors/db_no_games/before"
expect_transcript "$dir" "No games are presently underway..."

finish
