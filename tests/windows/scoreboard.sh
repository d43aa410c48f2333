# The bulletins merged by wine's own cmd.exe (a real COPY), the console
# transcript, and the command line and error paths of jksysop.exe.
source "$(dirname "$0")/lib.sh"

# Games 1, 3, 5 and 6 kept become 1 to 4; both bulletins, in a subdirectory
# named with a backslash, get the hall-of-fame text up to its Ctrl-Z, then the
# Ctrl-Z that COPY adds.
dir=$(door scoreboard_merge)
run_in "$dir"
expect_status 0 "merge through cmd.exe"
expect_tree "$dir" "$(copied_after scoreboard_merge BULL/BLT5 BULL/BLT5.ANS)"
expect_transcript "$dir" "Please wait while I update the scoreboard ....."
expect_transcript "$dir" "Creating new index file ...."
[ -s "$dir.err" ] && fail "standard error: $(cat "$dir.err")"

# Without JUMPKING.SCR nothing is merged: the bulletins as on Linux.
dir=$(door scoreboard_no_fame)
run_in "$dir"
expect_status 0 "no hall-of-fame file"
expect_after scoreboard_no_fame "$dir"

# A bulletin path that cmd.exe would read as a pipe is refused (64).
dir=$(door scoreboard_bad_name)
run_in "$dir"
expect_status 64 "operator in a bulletin path"
expect_after scoreboard_bad_name "$dir"
expect_transcript "$dir" "Enter the correct name for your .CFG file!"

# An interpreter that cannot be found: the bulletins stay unmerged, with their
# heading, and the run goes on to the Index file.
dir=$(door scoreboard_no_interpreter)
# wine's own ComSpec setting wins over the Unix environment: cmd.exe sets it.
exe=$("$WINE" winepath -w "$JKSYSOP" 2>/dev/null | tr -d '\r')
(cd "$dir" && "$WINE" cmd /c set 'ComSpec=C:\no\such\SHELL.EXE&&' "$exe" </dev/null >"$dir.out" 2>"$dir.err")
STATUS=$?
expect_status 0 "COMSPEC names no program"
expect_after scoreboard_no_interpreter "$dir"

# A missing Config file: 53 answered silently, then 52 on the first read; the
# error page, then the title page; the report line on standard error.
dir=$(door spine_missing_config)
run_in "$dir"
expect_status 52 "missing Config file"
expect_tree "$dir" "$JK_TESTS/doors/spine_missing_config/before"
expect_transcript "$dir" "Oops!  Error  52 Occurred!"
expect_transcript "$dir" "Please Fix! Sysrun message: (if any)"
expect_transcript "$dir" "Jumpking Door Version 3.0 Sysop Utility"
grep -qF "jksysop: error 52 reading JUMPKING.CFG" "$dir.err" || fail "report line: $(cat "$dir.err")"

# The whole command tail is the Config file's path, blanks included.
dir=$(door cli_blank_path)
run_in "$dir" my door.cfg
expect_status 0 "Config file with a blank in its name"
[ -f "$dir/JUMPKING.001" ] && [ ! -e "$dir/JUMPKING.002" ] || fail "game 2 renumbered to 1"
grep -q "Blank Path BBS" "$dir/BLT5.TXT" || fail "bulletin from the named Config file"

for option in --help --version; do
  run_in "$dir" $option
  expect_status 0 "$option"
  [ -s "$dir.out" ] || fail "$option printed nothing"
done

finish
