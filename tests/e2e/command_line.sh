# The command line: options first, "--" ends them, the rest is the Config
# file's path; usage errors touch nothing; -C runs a door from anywhere; the
# summary line ends the output of every run past the command line.
source "$(dirname "$0")/lib.sh"

try_line="jksysop: Try 'jksysop --help' for more information."
stamp="2026-12-22 21:05:00 jksysop: "

# last_line FILE: the last line of a file.
last_line() { tail -n 1 "$1"; }

# Usage errors and the options that answer at once: STATUS | first stderr line
# (empty: no stderr) | arguments. None of them touches the door.
while IFS='|' read -r status message args; do
  dir=$(door db_typical)
  before=$(snapshot "$dir")
  eval "set -- $args"
  run_in "$dir" "$@"
  expect_status "$status" "jksysop $args"
  expect_tree "$dir" "$before"
  if [ -n "$message" ]; then
    [ "$(head -n 1 "$dir.err")" = "$message" ] || fail "jksysop $args: stderr $(cat "$dir.err")"
    if [ "$status" -eq 2 ]; then
      [ "$(sed -n 2p "$dir.err")" = "$try_line" ] || fail "jksysop $args: no Try line"
    fi
    [ -s "$dir.out" ] && fail "jksysop $args: standard output $(head -n 3 "$dir.out")"
  else
    [ -s "$dir.err" ] && fail "jksysop $args: stderr $(cat "$dir.err")"
  fi
done <<'TABLE'
2|jksysop: unrecognized option '--frob'|--frob
2|jksysop: unrecognized option '--frob=1'|-q --frob=1 JUMPKING.CFG
2|jksysop: invalid option -- 'x'|-qx
2|jksysop: option requires an argument -- 'C'|-C
2|jksysop: option '--directory' requires an argument|--directory
2|jksysop: option '--quiet' doesn't allow an argument|--quiet=yes
2|jksysop: empty directory name for option '-C'|-C ''
2|jksysop: option '--archive' requires an argument|--archive
0||-h
0||--help --frob
0||-V
0||--vers
2|jksysop: option '--ver' is ambiguous; possibilities: '--verbose' '--version'|--ver
TABLE
(cd "$SCRATCH" && "$JKSYSOP" -h) | grep -q -- "--directory=DIR" || fail "-h lists --directory"
(cd "$SCRATCH" && "$JKSYSOP" -V) | grep -q "^jksysop " || fail "-V shows the version"

# -C: a door maintained from elsewhere, as from cron; the summary line last.
dir=$(door db_typical)
(cd "$SCRATCH" && "$JKSYSOP" -C "$dir" </dev/null >"$dir.out" 2>"$dir.err")
STATUS=$?
expect_status 0 "-C DIR from elsewhere"
expect_games_and_index "$dir" "$(expected db_typical JUMPKING.002=- JUMPKING.004=JUMPKING.002)"
[ -f "$dir/BLT5.TXT" ] && [ -f "$dir/BLT5.ANS" ] || fail "-C: bulletins in the door's directory"
expect_transcript "$dir" "Creating new index file .."
[ "$(last_line "$dir.out")" = "${stamp}door=$(cd "$dir" && pwd -P) result=ok found=3 deleted=1 archived=0 renumbered=1 second_names=0 in_play=2 bulletins=2 index=written" ] ||
  fail "summary line after a complete run: $(last_line "$dir.out")"
[ "$(grep -c "jksysop:" "$dir.out")" -eq 1 ] || fail "one summary line"
[ -s "$dir.err" ] && fail "-C: stderr $(cat "$dir.err")"

# A directory with a blank in its name, -CDIR and a Config file path after it.
dir=$(door db_typical)
mv "$dir" "$dir door" && dir="$dir door"
(cd "$SCRATCH" && "$JKSYSOP" "-C$dir" JUMPKING.CFG </dev/null >/dev/null 2>&1)
[ $? -eq 0 ] || fail "-CDIR with a blank, and a Config file"
expect_games_and_index "$dir" "$(expected db_typical JUMPKING.002=- JUMPKING.004=JUMPKING.002)"

# -C a directory that is not there: error 76 through the error screen, and the
# summary line names the directory it was given.
run_in "$SCRATCH" -C "$SCRATCH/nowhere"
expect_status 76 "-C a missing directory"
grep -q "^jksysop: error 76 changing to $SCRATCH/nowhere: " "$SCRATCH.err" ||
  fail "-C missing: $(cat "$SCRATCH.err")"
grep -qF "Oops!  Error  76 Occurred!" "$SCRATCH.out" || fail "-C missing: error screen"
[[ "$(last_line "$SCRATCH.out")" == "${stamp}door=$SCRATCH/nowhere result=error error=76 reason=\"path not found\" step=directory found=0 "* ]] ||
  fail "-C missing: summary line $(last_line "$SCRATCH.out")"

# "--" before a Config file path that begins with "-"; without it, the path is
# taken for options.
dir=$(door db_typical)
mv "$dir/JUMPKING.CFG" "$dir/-door.cfg"
run_in "$dir" -door.cfg
expect_status 2 "-door.cfg without --"
run_in "$dir" -- -door.cfg
expect_status 0 "-- -door.cfg"
expect_games_and_index "$dir" "$(expected db_typical JUMPKING.002=- JUMPKING.004=JUMPKING.002)"

# -q: standard output is the summary line alone, also after an error.
dir=$(door db_typical)
run_in "$dir" -q
expect_status 0 "-q"
[ "$(wc -l <"$dir.out")" -eq 1 ] && grep -q "^${stamp}door=.* result=ok found=3 .* index=written$" "$dir.out" ||
  fail "-q output: $(head -n 3 "$dir.out")"
[ -s "$dir.err" ] && fail "-q: stderr $(cat "$dir.err")"
expect_games_and_index "$dir" "$(expected db_typical JUMPKING.002=- JUMPKING.004=JUMPKING.002)"

# The plain bulletin on a full disk: error 61 after the renumbering.
dev_full_door() {
  db_typical "$1"
  make_config "$1/JUMPKING.CFG" /dev/full BLT5.ANS 20 "The Rusty Anchor BBS"
}
dir=$(door dev_full_door)
run_in "$dir" -q
expect_status 61 "-q, disk full"
[ "$(wc -l <"$dir.out")" -eq 1 ] || fail "-q after an error: $(head -n 3 "$dir.out")"
[[ "$(cat "$dir.out")" == "${stamp}door="*" result=error error=61 reason=\"disk full\" step=scoreboard found=3 deleted=1 archived=0 renumbered=1 second_names=0 in_play=2 bulletins=0 index=written" ]] ||
  fail "summary line after an error: $(cat "$dir.out")"
grep -q "^jksysop: error 61 writing /dev/full" "$dir.err" || fail "-q: the error line"

# The no-games ending.
dir=$(door db_no_games)
before=$(snapshot "$dir")
run_in "$dir"
expect_status 0 "no games"
expect_tree "$dir" "$before"
[[ "$(last_line "$dir.out")" == "${stamp}door="*" result=no-games found=0 "* ]] ||
  fail "summary line after no games: $(last_line "$dir.out")"

# Ended before the scan (no Config file): the summary line alone with -q.
dir=$(door db_typical)
run_in "$dir" -q missing.cfg
expect_status 52 "-q, missing Config file"
[ "$(wc -l <"$dir.out")" -eq 1 ] && grep -q "^${stamp}door=.* result=error error=52 .* step=config " "$dir.out" ||
  fail "summary line before the scan: $(cat "$dir.out")"

finish
