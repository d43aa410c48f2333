# Complete runs: finished games deleted, the rest renumbered without gaps, and
# the Index file rebuilt from the games kept; on Windows with its own
# attributes: a hidden Game file is missing to the deletion, a read-only one
# refuses it.
# Hosts: posix windows
source "$(dirname "$0")/lib.sh"

db_all_finished() {
  make_config "$1/JUMPKING.CFG" BLT5.TXT BLT5.ANS 20 "The Rusty Anchor BBS"
  make_game "$1/JUMPKING.001" "Raj Patel" "Mia Castillo" 4 40
  make_game "$1/JUMPKING.003" "Sam Okafor" "Doug Mercer" 4 33
  stale_index "$1/JUMPKING.NDX"
}
db_lowercase() {
  make_config "$1/JUMPKING.CFG" BLT5.TXT BLT5.ANS 20 "The Rusty Anchor BBS"
  make_game "$1/jumpking.001" "Karen Whitfield" "Doug Mercer" 2 8
  make_game "$1/jumpking.003" "Lena Brandt" "Old Pete" 4 60
  make_game "$1/jumpking.005" "Sam Okafor" "Raj Patel" 0 3
}
db_read_only() {
  make_config "$1/JUMPKING.CFG" BLT5.TXT BLT5.ANS 20 "The Rusty Anchor BBS"
  make_game "$1/JUMPKING.001" "Karen Whitfield" "Doug Mercer" 2 8
  make_game "$1/JUMPKING.002" "Lena Brandt" "Old Pete" 4 60
  make_game "$1/JUMPKING.003" "Sam Okafor" "Raj Patel" 0 3
  stale_index "$1/JUMPKING.NDX"
}

dir=$(door db_typical)
run_in "$dir"
expect_status 0 "typical run"
expect_games_and_index "$dir" "$(expected db_typical JUMPKING.002=- JUMPKING.004=JUMPKING.002)"
expect_transcript "$dir" "Searching the Database  ......"
expect_transcript "$dir" "Time to Delete these finished games! ."
expect_transcript "$dir" "Renaming files! .."
expect_transcript "$dir" "Creating new index file .."
grep -q $'\033' "$dir.out" && fail "escape sequence in the transcript"

dir=$(door db_all_finished)
run_in "$dir"
expect_status 0 "every game finished"
expect_games_and_index "$dir" "$(expected db_all_finished JUMPKING.001=- JUMPKING.003=-)"

# A lower-case name is the same game; the new name is spelled as the program
# spells it, and a file already at its place keeps its own spelling.
dir=$(door db_lowercase)
run_in "$dir"
expect_status 0 "lower-case names"
expect_games_and_index "$dir" "$(expected db_lowercase jumpking.003=- jumpking.005=JUMPKING.002)"

# A read-only finished game cannot be deleted: the error screen ends the run,
# nothing is touched.
dir=$(door db_read_only)
make_read_only "$dir" JUMPKING.002
before=$(snapshot "$dir")
run_in "$dir"
expect_status 75 "read-only Game file"
expect_tree "$dir" "$before"
expect_transcript "$dir" "Oops!  Error  75 Occurred!"

# A read-only Index file is refused at its open: the games are renumbered, the
# old Index stays as it was, and nothing is left beside it.
dir=$(door db_read_only)
make_read_only "$dir" JUMPKING.NDX
run_in "$dir"
expect_status 75 "read-only Index file"
expect_games_and_index "$dir" "$(expected db_read_only JUMPKING.002=- JUMPKING.003=JUMPKING.002)"
[ -z "$(ls "$dir" | grep -vE '^(JUMPKING\.(00[12]|NDX|CFG)|BLT5\.(TXT|ANS))$')" ] ||
  fail "files left beside the Index: $(ls "$dir")"

# Windows: a hidden finished Game file, the last one. The deletion's directory
# search does not find it, so it stays, with no message; the run completes and
# the Index file lists the two games kept.
if on_windows; then
  dir=$(door db_typical)
  rm "$dir/JUMPKING.030"
  mv "$dir/JUMPKING.002" "$dir/JUMPKING.005"
  cp "$dir/JUMPKING.005" "$SCRATCH/hidden_game"
  wine_in "$dir" attrib +h JUMPKING.005
  if [ "$(attributes_of "$dir" JUMPKING.005)" != AH ]; then
    fail "wine cannot hide a file here (attributes $(attributes_of "$dir" JUMPKING.005))"
  else
    run_in "$dir"
    expect_status 0 "hidden finished Game file"
    [ -f "$dir/JUMPKING.005" ] || fail "the hidden Game file was deleted"
    [ "$(attributes_of "$dir" JUMPKING.005)" = AH ] || fail "the hidden Game file lost its attributes"
    cmp -s "$dir/JUMPKING.005" "$SCRATCH/hidden_game" || fail "hidden Game file changed"
    cmp -s "$dir/JUMPKING.NDX" "$JK_TESTS/doors/db_typical/JUMPKING.NDX" || fail "Index file"
    expect_transcript "$dir" "Time to Delete these finished games! ."
    grep -q "Oops" "$dir.out" && fail "error screen for a hidden Game file"
  fi
fi

finish
