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

# A bulletin in a directory whose name holds a blank, and one written with '/':
# games 1 and 2 in play.
scoreboard_paths() {
  make_config "$1/JUMPKING.CFG" 'My Bulletins\BLT5.TXT' 'sub/B.ANS' 2 "Night Owl"
  make_game "$1/JUMPKING.001" Ann "**" 0 0
  make_game "$1/JUMPKING.002" Gus Hal 2 1000
  printf 'Hall of fame of the night\r\n Gus 3\r\n' >"$1/JUMPKING.SCR"
  mkdir "$1/My Bulletins" "$1/sub"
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

# The blank and the '/' reach the interpreter as it reads them (on Windows the
# path quoted and written with '\', as cmd.exe requires), and both bulletins
# end with the hall of fame.
rm -f "$FAKE_COMSPEC_LOG"
dir=$(door scoreboard_paths)
if on_windows; then
  run_in "$dir"
else
  COMSPEC="$JK_TESTS/fake_comspec.sh" run_in "$dir"
  expected_log='[/C][COPY My Bulletins\BLT5.TXT+JUMPKING.SCR My Bulletins\BLT5.TXT]
[/C][COPY sub/B.ANS+JUMPKING.SCR sub/B.ANS]'
  [ "$(cat "$FAKE_COMSPEC_LOG" 2>/dev/null)" = "$expected_log" ] ||
    fail "interpreter calls: $(cat "$FAKE_COMSPEC_LOG" 2>/dev/null)"
fi
expect_status 0 "bulletin paths with a blank and a '/'"
[ -s "$dir.err" ] && fail "bulletin paths with a blank and a '/': $(cat "$dir.err")"
cp "$dir/JUMPKING.SCR" "$SCRATCH/fame"
on_windows && printf '\032' >>"$SCRATCH/fame"
for bulletin in "My Bulletins/BLT5.TXT" sub/B.ANS; do
  tail -c "$(wc -c <"$SCRATCH/fame")" "$dir/$bulletin" | cmp -s - "$SCRATCH/fame" ||
    fail "$bulletin does not end with the hall of fame: $(tail -c 40 "$dir/$bulletin" | od -c | head -3)"
done

# An interpreter that ends with a non-zero status: the run goes on, and one
# line on standard error says so (reg.exe refuses "/C" on Windows).
dir=$(door scoreboard_comspec)
if on_windows; then
  failing='C:\windows\system32\reg.exe'
  exe=$("$WINE" winepath -w "$JKSYSOP" 2>/dev/null | tr -d '\r')
  (cd "$dir" && "$WINE" cmd /c set "ComSpec=$failing&&" "$exe" </dev/null >"$dir.out" 2>"$dir.err")
  STATUS=$?
else
  failing=/bin/false
  COMSPEC=$failing run_in "$dir"
fi
expect_status 0 "an interpreter that fails"
expect_games_and_index "$dir" "$(expected scoreboard_comspec)"
[ "$(tr -d '\r' <"$dir.err")" = "jksysop: warning: the command interpreter $failing (COMSPEC) ended with exit status 1 merging the hall of fame into BULL\BLT5 and BLT5.ANS: those bulletins may lack it" ] ||
  fail "warning line: $(cat "$dir.err")"

# On Windows an interpreter that is a directory: the dry run ends as the real
# run does, with 51 (POSIX: tests/e2e/run_limits.sh).
if on_windows; then
  mkdir "$SCRATCH/folder"
  folder=$("$WINE" winepath -w "$SCRATCH/folder" 2>/dev/null | tr -d '\r')
  exe=$("$WINE" winepath -w "$JKSYSOP" 2>/dev/null | tr -d '\r')
  dir=$(door scoreboard_comspec)
  before=$(snapshot "$dir")
  for mode in --dry-run ""; do
    (cd "$dir" && "$WINE" cmd /c set "ComSpec=$folder&&" "$exe" $mode </dev/null >"$dir.out" 2>"$dir.err")
    STATUS=$?
    expect_status 51 "an interpreter that is a directory ${mode:-(real run)}"
    [ "$(tr -d '\r' <"$dir.err")" = "jksysop: error 51 running $folder: Access denied" ] ||
      fail "an interpreter that is a directory ${mode:-(real run)}: $(cat "$dir.err")"
    [ -n "$mode" ] && expect_tree "$dir" "$before"
  done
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
