# The bulletin merge through the command interpreter named by COMSPEC: the
# command lines it is given, its messages on the console, an interpreter that
# does not exist, and a bulletin path it would misread.
# Hosts: posix windows
source "$(dirname "$0")/lib.sh"

# Games 1 and 2 in play; the plain bulletin in a subdirectory named with a
# backslash, longer yesterday than today.
scoreboard_comspec() {
  make_config "$1/JUMPKING.CFG" 'BULL\BLT5' BLT5.ANS 2 "Night Owl"
  make_game "$1/JUMPKING.001" Ann "**" 0 0
  make_game "$1/JUMPKING.002" Gus Hal 2 1000
  make_index "$1/JUMPKING.NDX" ' 9 ' '"stale","index","PL1"," 1"'
  printf 'Hall of fame of the night\r\n Gus 3\r\n' >"$1/JUMPKING.SCR"
  mkdir "$1/BULL"
  make_old_bulletin "$1/BULL/BLT5"
}
scoreboard_no_interpreter() { scoreboard_comspec "$1"; }
# "BLT5|MORE" would be a pipe to the interpreter; game 1 is finished.
scoreboard_bad_name() {
  make_config "$1/JUMPKING.CFG" 'BLT5|MORE' BLT5.ANS 3 "Pipe Dream"
  make_game "$1/JUMPKING.001" Ann Bob 4 3
  make_game "$1/JUMPKING.003" Cy Di 1 4
  make_index "$1/JUMPKING.NDX" ' 9 ' '"stale","index","PL1"," 1"'
  printf 'Hall of fame of the night\r\n Gus 3\r\n' >"$1/JUMPKING.SCR"
}

# The stand-in for COMMAND.COM records the command lines it is given (POSIX
# only: on Windows the interpreter is wine's cmd.exe).
export FAKE_COMSPEC_LOG="$SCRATCH/comspec.log"
if ! on_windows; then
  dir=$(door scoreboard_comspec)
  COMSPEC="$JK_TESTS/fake_comspec.sh" run_in "$dir"
  expect_status 0 "merge through COMSPEC"
  expect_tree "$dir" "$(expected scoreboard_comspec)"
  expected_log='[/C][COPY BULL\BLT5+JUMPKING.SCR BULL\BLT5]
[/C][COPY BLT5.ANS+JUMPKING.SCR BLT5.ANS]'
  [ "$(cat "$FAKE_COMSPEC_LOG" 2>/dev/null)" = "$expected_log" ] ||
    fail "interpreter calls: $(cat "$FAKE_COMSPEC_LOG" 2>/dev/null)"
  expect_console "$dir" "Please wait while I update the scoreboard ...
        1 file(s) copied


..
        1 file(s) copied



Creating new index file .."
fi

# An interpreter that cannot be found: both bulletins stay unmerged, with their
# heading, and the run goes on to the Index file.
dir=$(door scoreboard_no_interpreter)
if on_windows; then
  # wine's own ComSpec setting wins over the Unix environment: cmd.exe sets it.
  exe=$("$WINE" winepath -w "$JKSYSOP" 2>/dev/null | tr -d '\r')
  (cd "$dir" && "$WINE" cmd /c set 'ComSpec=C:\no\such\SHELL.EXE&&' "$exe" </dev/null >"$dir.out" 2>"$dir.err")
  STATUS=$?
else
  COMSPEC="$SCRATCH/no/such/COMMAND.COM" run_in "$dir"
fi
expect_status 0 "COMSPEC names no program"
expect_tree "$dir" "$(expected scoreboard_no_interpreter)"

# The bulletin is not created, the run ends with error 64 after the purge.
rm -f "$FAKE_COMSPEC_LOG"
dir=$(door scoreboard_bad_name)
if on_windows; then
  run_in "$dir"
else
  COMSPEC="$JK_TESTS/fake_comspec.sh" run_in "$dir"
fi
expect_status 64 "operator in a bulletin path"
expect_tree "$dir" "$(expected scoreboard_bad_name JUMPKING.001=- JUMPKING.003=JUMPKING.001)"
expect_transcript "$dir" "Enter the correct name for your .CFG file!"
[ -e "$FAKE_COMSPEC_LOG" ] && fail "the interpreter was started"

finish
