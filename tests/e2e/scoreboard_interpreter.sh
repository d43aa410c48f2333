# The bulletin merge through the command interpreter named by COMSPEC: the
# command lines it is given, its messages on the console, an interpreter that
# does not exist, and a bulletin path it would misread.
source "$(dirname "$0")/lib.sh"

expect_console() {
  local transcript
  transcript=$(cat "$1.out")
  [[ $transcript == *"$2"* ]] || fail "transcript lacks the lines: $2"
}

export FAKE_COMSPEC_LOG="$SCRATCH/comspec.log"

dir=$(door scoreboard_comspec)
COMSPEC="$JK_TESTS/fake_comspec.sh" run_in "$dir"
expect_status 0 "merge through COMSPEC"
expect_after scoreboard_comspec "$dir"
expected_log='[/C][COPY BULL\BLT5+JUMPKING.SCR BULL\BLT5]
[/C][COPY BLT5.ANS+JUMPKING.SCR BLT5.ANS]'
[ "$(cat "$FAKE_COMSPEC_LOG" 2>/dev/null)" = "$expected_log" ] ||
  fail "interpreter calls: $(cat "$FAKE_COMSPEC_LOG" 2>/dev/null)"
expect_console "$dir" "Please wait while I update the scoreboard ...
        1 file(s) copied


..
        1 file(s) copied



Creating new index file .."

# An interpreter that cannot be found: both bulletins stay unmerged, with their
# heading, and the run goes on to the Index file.
dir=$(door scoreboard_no_interpreter)
COMSPEC="$SCRATCH/no/such/COMMAND.COM" run_in "$dir"
expect_status 0 "COMSPEC names no program"
expect_after scoreboard_no_interpreter "$dir"

# "BLT5|MORE" would be a pipe to the interpreter: the bulletin is not created,
# the run ends with error 64 after the purge, and the Index file is not rebuilt.
rm -f "$FAKE_COMSPEC_LOG"
dir=$(door scoreboard_bad_name)
COMSPEC="$JK_TESTS/fake_comspec.sh" run_in "$dir"
expect_status 64 "operator in a bulletin path"
expect_after scoreboard_bad_name "$dir"
expect_transcript "$dir" "Enter the correct name for your .CFG file!"
[ -e "$FAKE_COMSPEC_LOG" ] && fail "the interpreter was started"

finish
