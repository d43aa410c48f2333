# The plain and ANSI bulletins, byte for byte, merged by the program itself
# (no COMSPEC) with the door's hall-of-fame text, and without that file.
source "$(dirname "$0")/lib.sh"

# expect_console DIR TEXT: the transcript holds TEXT, line ends included.
expect_console() {
  local transcript
  transcript=$(cat "$1.out")
  [[ $transcript == *"$2"* ]] || fail "transcript lacks the lines: $2"
}

# Games 1, 3, 5 and 6 kept (2 finished) become 1 to 4: a waiting game, an
# unknown status with an empty marker, names of 29 characters. JUMPKING.SCR is
# appended up to its Ctrl-Z to both bulletins, which live in a subdirectory
# named with a backslash; the old plain bulletin is longer than the new one.
dir=$(door scoreboard_merge)
run_in "$dir"
expect_status 0 "built-in merge"
expect_after scoreboard_merge "$dir"
expect_console "$dir" "Please wait while I update the scoreboard .....


....



Creating new index file ...."

# No JUMPKING.SCR and every game finished: each bulletin ends with its closing
# rule; the console line has no dot after " ." and is ended once.
dir=$(door scoreboard_no_fame)
run_in "$dir"
expect_status 0 "no hall-of-fame file"
expect_after scoreboard_no_fame "$dir"
expect_console "$dir" "Please wait while I update the scoreboard .
Creating new index file"

finish
