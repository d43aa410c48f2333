# What an earlier night or a sysop's setting can leave behind: a game under two
# numbers after a renumbering cut short, and a command interpreter that is not
# there. The run repairs or reports it, and loses nothing.
source "$(dirname "$0")/lib.sh"
source "$JK_TESTS/make_door.sh"

# Game 4 was being renumbered to 3 by a link and an unlink, and only the link
# was made: the later name goes, the game keeps number 3 and then 2.
dir="$SCRATCH/two_names"
mkdir -p "$dir"
make_config "$dir/JUMPKING.CFG" BLT5.TXT BLT5.ANS 9
make_game "$dir/JUMPKING.001" Ann Bob 1 12
make_game "$dir/JUMPKING.002" Cy Di 4 30
make_game "$dir/JUMPKING.004" Ed Flo 2 7
cp "$dir/JUMPKING.004" "$SCRATCH/game4"
ln "$dir/JUMPKING.004" "$dir/JUMPKING.003"
run_in "$dir"
expect_status 0 "a game under two numbers"
cmp -s "$dir/JUMPKING.002" "$SCRATCH/game4" || fail "game 4 is not game 2 now"
[ ! -e "$dir/JUMPKING.003" ] && [ ! -e "$dir/JUMPKING.004" ] || fail "a second name is left"
[ "$(tr -d '\r' <"$dir/JUMPKING.NDX")" = "$(printf ' 2 \n"Ann","Bob","PL1"," 12"\n"Ed","Flo","PL2"," 7"')" ] ||
  fail "Index: $(cat "$dir/JUMPKING.NDX")"
expect_transcript "$dir" "JUMPKING.004 was a second name of JUMPKING.003: removed"
grep -qF "jksysop: warning: JUMPKING.004 was a second name of JUMPKING.003: removed" "$dir.err" ||
  fail "no warning on standard error: $(cat "$dir.err")"

# COMSPEC names a program that does not exist: the bulletins stay without the
# hall of fame, the run ends normally, and standard error says why.
dir="$SCRATCH/no_interpreter"
mkdir -p "$dir"
make_config "$dir/JUMPKING.CFG" BLT5.TXT BLT5.ANS 9
make_game "$dir/JUMPKING.001" Ann Bob 1 12
printf 'Hall of fame\r\n' >"$dir/JUMPKING.SCR"
COMSPEC=/nonexistent/COMMAND.COM run_in "$dir"
expect_status 0 "a missing command interpreter"
grep -q "Hall of fame" "$dir/BLT5.TXT" && fail "the plain bulletin was merged"
grep -qxF "jksysop: warning: the command interpreter /nonexistent/COMMAND.COM (COMSPEC) could not be started; the hall of fame was not merged into BLT5.TXT and BLT5.ANS" "$dir.err" ||
  fail "warning line: $(cat "$dir.err")"

finish
