# A run started outside the door's directory says where it looked and how to
# point it at the door.
source "$(dirname "$0")/lib.sh"
source "$JK_TESTS/make_door.sh"

mkdir -p "$SCRATCH/door" "$SCRATCH/elsewhere"
make_config "$SCRATCH/door/JUMPKING.CFG" BLT5.TXT BLT5.ANS 9
make_game "$SCRATCH/door/JUMPKING.001" Ann Bob 1 12
door=$(cd "$SCRATCH/door" && pwd -P)
elsewhere=$(cd "$SCRATCH/elsewhere" && pwd -P)

# No Config file here: the line names the directory searched and the ways out.
run_in "$SCRATCH/elsewhere"
expect_status 52 "no Config file in the current directory"
grep -qxF "jksysop: error 52 reading JUMPKING.CFG: file not open (No such file or directory); looked for in $elsewhere: run in the door's directory, or give it with -C (jksysop -C DIR)" \
  "$SCRATCH/elsewhere.err" || fail "missing Config file line: $(cat "$SCRATCH/elsewhere.err")"

# The Config file by its path, but no Game file and no Index here: the
# no-games ending, and a warning that names both directories.
run_in "$SCRATCH/elsewhere" "$door/JUMPKING.CFG"
expect_status 0 "Config file of another directory"
expect_transcript "$SCRATCH/elsewhere" "No games are presently underway..."
grep -qxF "jksysop: warning: no Game file and no Index file in $elsewhere, but the Config file is in $door: run in the door's directory (jksysop -C $door)" \
  "$SCRATCH/elsewhere.err" || fail "warning line: $(cat "$SCRATCH/elsewhere.err")"
[ -z "$(ls -A "$SCRATCH/elsewhere")" ] || fail "files made outside the door"

# In the door's own directory no warning is due.
run_in "$SCRATCH/door"
expect_status 0 "the door's own directory"
[ -s "$SCRATCH/door.err" ] && fail "standard error: $(cat "$SCRATCH/door.err")"

finish
