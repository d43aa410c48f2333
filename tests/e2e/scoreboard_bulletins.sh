# The plain and ANSI bulletins, byte for byte, merged with the door's
# hall-of-fame text (by the program itself, or on Windows by cmd.exe's COPY),
# and without that file.
# Hosts: posix windows
source "$(dirname "$0")/lib.sh"

# scoreboard_merge (tests/make_door.sh): games 1, 3, 5 and 6 kept (2 finished)
# become 1 to 4; the hall of fame is merged into both bulletins.

# No JUMPKING.SCR, no board name, and every game finished (one as 4.0).
scoreboard_no_fame() {
  make_config "$1/JUMPKING.CFG" BLT5.TXT BLT5.ANS 3 ""
  make_game "$1/JUMPKING.001" Ann Bob 4 30
  make_game "$1/JUMPKING.003" Cy Di 4.0 41
  make_index "$1/JUMPKING.NDX" ' 9 ' '"stale","index","PL1"," 1"'
  make_old_bulletin "$1/BLT5.TXT"
}

dir=$(door scoreboard_merge)
run_in "$dir"
expect_status 0 "merge"
expect_tree "$dir" "$(copied "$(expected scoreboard_merge JUMPKING.002=- JUMPKING.003=JUMPKING.002 \
  JUMPKING.005=JUMPKING.003 JUMPKING.006=JUMPKING.004)" BULL/BLT5 BULL/BLT5.ANS)"
if on_windows; then
  # COPY's own messages come between the dots.
  expect_transcript "$dir" "Please wait while I update the scoreboard ....."
  expect_transcript "$dir" "Creating new index file ...."
else
  expect_console "$dir" "Please wait while I update the scoreboard .....


....



Creating new index file ...."
fi
[ -s "$dir.err" ] && fail "standard error: $(cat "$dir.err")"

# Each bulletin ends with its closing rule; the console line has no dot after
# " ." and is ended once.
dir=$(door scoreboard_no_fame)
run_in "$dir"
expect_status 0 "no hall-of-fame file"
expect_tree "$dir" "$(expected scoreboard_no_fame JUMPKING.001=- JUMPKING.003=-)"
expect_console "$dir" "Please wait while I update the scoreboard .
Creating new index file"

finish
