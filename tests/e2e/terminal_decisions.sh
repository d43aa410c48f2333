# What a terminal gets when it cannot show the screens (too small, TERM=dumb),
# a run stopped by Ctrl-C on a terminal, and a standard output that fails.
source "$(dirname "$0")/lib.sh"
source "$JK_TESTS/make_door.sh"
command -v tmux >/dev/null || { echo "tmux is needed" >&2; exit 1; }
# summary DIR: the start of the summary line of a complete run of the example door in DIR.
summary() { echo "2026-12-22 21:05:00 jksysop: door=$1 result=ok found=7 deleted=2 archived=0 renumbered=3"; }

# A terminal of 70 x 20 gets the plain transcript without pauses, the summary
# line, and one line on standard error.
mkdir -p "$SCRATCH/small"
cp -a "$JK_TESTS/../examples/door/." "$SCRATCH/small/"
start_in_tmux -s 70x20 -e "$SCRATCH/small"
wait_in_tmux "$SCRATCH/small"
[ "$(cat "$SCRATCH/small.done")" = 0 ] || fail "70 x 20: exit status $(cat "$SCRATCH/small.done")"
[ "$(cat "$SCRATCH/small.err")" = "jksysop: the terminal is 70 x 20, smaller than 80 x 25: writing a plain transcript" ] ||
  fail "70 x 20: standard error: $(cat "$SCRATCH/small.err")"
grep -qF "$(summary "$SCRATCH/small")" "$SCRATCH/small.pane-joined" || fail "70 x 20: no summary line: $(cat "$SCRATCH/small.pane-joined")"
awk '{ exit !($1 < 2) }' "$SCRATCH/small.time" || fail "70 x 20: the run waited ($(cat "$SCRATCH/small.time") s)"

# TERM=dumb on a terminal of 80 x 25: the same transcript, quickly, and no line.
mkdir -p "$SCRATCH/dumb"
cp -a "$JK_TESTS/../examples/door/." "$SCRATCH/dumb/"
start_in_tmux -t dumb -e "$SCRATCH/dumb"
wait_in_tmux "$SCRATCH/dumb"
[ "$(cat "$SCRATCH/dumb.done")" = 0 ] || fail "TERM=dumb: exit status $(cat "$SCRATCH/dumb.done")"
[ -s "$SCRATCH/dumb.err" ] && fail "TERM=dumb: standard error: $(cat "$SCRATCH/dumb.err")"
grep -qF "$(summary "$SCRATCH/dumb")" "$SCRATCH/dumb.pane-joined" || fail "TERM=dumb: no summary line"
awk '{ exit !($1 < 2) }' "$SCRATCH/dumb.time" || fail "TERM=dumb: the run waited ($(cat "$SCRATCH/dumb.time") s)"

# Ctrl-C during the pause before the renumbering, on a door of 300 Game files:
# status 130, one line, the terminal given back, the door consistent.
door=$SCRATCH/stopped
mkdir -p "$door"
make_config "$door/JUMPKING.CFG" BLT5.TXT BLT5.ANS 999
make_games "$door" 300
printf 'Hall of fame\r\n' >"$door/JUMPKING.SCR"
cp -a "$door" "$SCRATCH/original"
cp -a "$door" "$SCRATCH/complete"
run_in "$SCRATCH/complete"
[ "$STATUS" -eq 0 ] || fail "the complete run of the 300 games: status $STATUS"
start_in_tmux -e "$door"
for _ in $(seq 1 600); do
  tmux -L "$TMUX_SOCKET" capture-pane -p -t 0 | grep -qF "Renaming files!" && break
  sleep 0.05
done
tmux -L "$TMUX_SOCKET" send-keys -t 0 C-c
wait_in_tmux "$door"
[ "$(cat "$door.done")" = 130 ] || fail "Ctrl-C: exit status $(cat "$door.done")"
[ "$(cat "$door.err")" = "jksysop: interrupted by SIGINT; it stopped in the purge with the renumbering unfinished and the old Index in place: run jksysop again to finish it" ] ||
  fail "Ctrl-C: standard error: $(cat "$door.err")"
IFS=, read -r cursor_row cursor_column <<<"$CURSOR"
last_row=$(awk 'NF { last = NR } END { print last }' "$door.pane")
[ "$CURSOR_SHOWN" = 1 ] || fail "Ctrl-C: the cursor is hidden"
[ "$cursor_column" = 0 ] && [ "$cursor_row" -eq "$last_row" ] ||
  fail "Ctrl-C: cursor at $cursor_row,$cursor_column, not below the last row ($last_row) drawn"
grep -qF "Renaming files!" "$door.pane" || fail "Ctrl-C: the screen was not left as drawn"
# The summary line below the screen, once the terminal is given back.
grep -q "^2026-12-22 21:05:00 jksysop: door=$door result=interrupted step=purge signal=INT found=[0-9]* " "$door.pane-joined" ||
  fail "Ctrl-C: summary line: $(grep jksysop: "$door.pane-joined")"
ls -A "$door" | grep -qi '\.new' && fail "Ctrl-C: a replacement file was left: $(ls -A "$door" | grep -i '\.new')"
# The door had no Index before: an old one is none at all.
[ ! -e "$door/JUMPKING.NDX" ] ||
  cmp -s "$door/JUMPKING.NDX" "$SCRATCH/complete/JUMPKING.NDX" ||
  fail "Ctrl-C: the Index is neither the old one nor the new one"
# Each game still in play is there exactly once, under its old number or a new one.
(cd "$door" && cat JUMPKING.[0-9][0-9][0-9] | grep -a '^Player ' | sort) >"$door.players"
(cd "$SCRATCH/complete" && cat JUMPKING.[0-9][0-9][0-9] | grep -a '^Player ' | sort) >"$door.kept"
[ -z "$(uniq -d "$door.players")" ] || fail "Ctrl-C: a game twice: $(uniq -d "$door.players" | head -3)"
[ -z "$(comm -13 "$door.players" "$door.kept")" ] ||
  fail "Ctrl-C: games lost: $(comm -13 "$door.players" "$door.kept" | head -3)"
# A second run finishes the work: the door as a run that was never stopped leaves it.
run_in "$door"
[ "$STATUS" -eq 0 ] || fail "the run after Ctrl-C: status $STATUS"
for f in "$SCRATCH/complete"/JUMPKING.[0-9][0-9][0-9] "$SCRATCH/complete/JUMPKING.NDX"; do
  cmp -s "$f" "$door/$(basename "$f")" || fail "after Ctrl-C and a second run: $(basename "$f") differs"
done

# A full standard output: the maintenance is done, one line says what was lost.
dir=$(door db_typical)
before=$(snapshot "$dir")
(cd "$dir" && "$JKSYSOP" </dev/null >/dev/full 2>"$dir.err")
[ $? -eq 0 ] || fail "/dev/full: exit status"
expect_games_and_index "$dir" "$(expected db_typical JUMPKING.002=- JUMPKING.004=JUMPKING.002)"
[ "$(cat "$dir.err")" = "jksysop: standard output failed (No space left on device): the transcript was lost" ] ||
  fail "/dev/full: standard error: $(cat "$dir.err")"
dir=$(door db_typical)
before=$(snapshot "$dir")
(cd "$dir" && "$JKSYSOP" -q </dev/null >/dev/full 2>"$dir.err")
[ "$(cat "$dir.err")" = "jksysop: standard output failed (No space left on device): the summary line was lost" ] ||
  fail "-q on /dev/full: standard error: $(cat "$dir.err")"

# A pipe nobody reads (its reading end closed before the run): the same.
dir=$(door db_typical)
before=$(snapshot "$dir")
mkfifo "$SCRATCH/pipe"
exec 3<>"$SCRATCH/pipe" 4>"$SCRATCH/pipe"
exec 3<&-
(cd "$dir" && "$JKSYSOP" </dev/null >&4 2>"$dir.err")
[ $? -eq 0 ] || fail "closed pipe: exit status"
exec 4>&-
expect_games_and_index "$dir" "$(expected db_typical JUMPKING.002=- JUMPKING.004=JUMPKING.002)"
[ "$(cat "$dir.err")" = "jksysop: standard output failed (Broken pipe): the transcript was lost" ] ||
  fail "closed pipe: standard error: $(cat "$dir.err")"

finish
