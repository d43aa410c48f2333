# What a terminal gets when it cannot show the screens (too small, TERM=dumb),
# a run stopped by Ctrl-C on a terminal, and a standard output that fails.
source "$(dirname "$0")/lib.sh"
source "$JK_TESTS/make_door.sh"
command -v tmux >/dev/null || { echo "tmux is needed" >&2; exit 1; }
JKSYSOP=$(realpath "$JKSYSOP")  # run from inside each door directory

export TMUX_TMPDIR="$SCRATCH"
sockets=()
stop_servers() {
  for s in "${sockets[@]}"; do tmux -L "$s" kill-server 2>/dev/null; done
  sockets=()
}
trap 'stop_servers; chmod -R u+w "$SCRATCH" 2>/dev/null; rm -rf "$SCRATCH"' EXIT
trap 'exit 1' TERM INT HUP
echo "set -g status off" >"$SCRATCH/tmux.conf"

# start_in_tmux DIR COLUMNS ROWS TERM: starts jksysop in DIR in a terminal of
# a tmux server of its own; standard error to DIR.err, the exit status to
# DIR.done, the run's seconds to DIR.time.
start_in_tmux() {
  local dir=$1 columns=$2 rows=$3 term=$4
  rm -f "$dir.done" "$dir.err" "$dir.time"
  socket="jkd$$-${#sockets[@]}"
  sockets+=("$socket")
  # bash survives the Ctrl-C the run is stopped by (a trap, not an ignore:
  # jksysop gets SIGINT's default and puts its own handler in).
  cat >"$dir.run" <<RUN
trap true INT
cd '$dir' || exit
start=\$(date +%s.%N)
TERM='$term' JKSYSOP_FIXED_CLOCK='$JKSYSOP_FIXED_CLOCK' '$JKSYSOP' 2>'$dir.err'
status=\$?
awk -v s="\$start" -v e="\$(date +%s.%N)" 'BEGIN { print e - s }' >'$dir.time'
echo \$status >'$dir.done'
sleep 120
RUN
  tmux -L "$socket" -f "$SCRATCH/tmux.conf" new-session -d -x "$columns" -y "$rows" \
    "bash '$dir.run'" || fail "tmux could not start"
}

# wait_in_tmux DIR: waits for the run to end, then captures the pane (DIR.pane,
# and with the lines the terminal wrapped joined, DIR.joined) and the cursor (CURSOR: row,column from 0 and whether it is shown).
wait_in_tmux() {
  local dir=$1
  for _ in $(seq 1 900); do
    [ -s "$dir.done" ] && break
    sleep 0.1
  done
  [ -s "$dir.done" ] || fail "jksysop did not end in the terminal ($dir)"
  sleep 0.3
  tmux -L "$socket" capture-pane -p -t 0 >"$dir.pane"
  tmux -L "$socket" capture-pane -p -J -t 0 >"$dir.joined"
  CURSOR=$(tmux -L "$socket" display-message -p -t 0 '#{cursor_y},#{cursor_x},#{cursor_flag}')
}

# summary DIR: the start of the summary line of a complete run of the example door in DIR.
summary() { echo "2026-12-22 21:05:00 jksysop: door=$1 result=ok found=7 deleted=2 archived=0 renumbered=3"; }

# A terminal of 70 x 20 gets the plain transcript without pauses, the summary
# line, and one line on standard error.
mkdir -p "$SCRATCH/small"
cp -a "$JK_TESTS/../examples/door/." "$SCRATCH/small/"
start_in_tmux "$SCRATCH/small" 70 20 xterm-256color
wait_in_tmux "$SCRATCH/small"
[ "$(cat "$SCRATCH/small.done")" = 0 ] || fail "70 x 20: exit status $(cat "$SCRATCH/small.done")"
[ "$(cat "$SCRATCH/small.err")" = "jksysop: the terminal is 70 x 20, smaller than 80 x 25: writing a plain transcript" ] ||
  fail "70 x 20: standard error: $(cat "$SCRATCH/small.err")"
grep -qF "$(summary "$SCRATCH/small")" "$SCRATCH/small.joined" || fail "70 x 20: no summary line: $(cat "$SCRATCH/small.joined")"
awk '{ exit !($1 < 2) }' "$SCRATCH/small.time" || fail "70 x 20: the run waited ($(cat "$SCRATCH/small.time") s)"
stop_servers

# TERM=dumb on a terminal of 80 x 25: the same transcript, quickly, and no line.
mkdir -p "$SCRATCH/dumb"
cp -a "$JK_TESTS/../examples/door/." "$SCRATCH/dumb/"
start_in_tmux "$SCRATCH/dumb" 80 25 dumb
wait_in_tmux "$SCRATCH/dumb"
[ "$(cat "$SCRATCH/dumb.done")" = 0 ] || fail "TERM=dumb: exit status $(cat "$SCRATCH/dumb.done")"
[ -s "$SCRATCH/dumb.err" ] && fail "TERM=dumb: standard error: $(cat "$SCRATCH/dumb.err")"
grep -qF "$(summary "$SCRATCH/dumb")" "$SCRATCH/dumb.joined" || fail "TERM=dumb: no summary line"
awk '{ exit !($1 < 2) }' "$SCRATCH/dumb.time" || fail "TERM=dumb: the run waited ($(cat "$SCRATCH/dumb.time") s)"
stop_servers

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
start_in_tmux "$door" 80 25 xterm-256color
for _ in $(seq 1 600); do
  tmux -L "$socket" capture-pane -p -t 0 | grep -qF "Renaming files!" && break
  sleep 0.05
done
tmux -L "$socket" send-keys -t 0 C-c
wait_in_tmux "$door"
[ "$(cat "$door.done")" = 130 ] || fail "Ctrl-C: exit status $(cat "$door.done")"
[ "$(cat "$door.err")" = "jksysop: interrupted by SIGINT; it stopped in the purge with the renumbering unfinished and the old Index in place: run jksysop again to finish it" ] ||
  fail "Ctrl-C: standard error: $(cat "$door.err")"
IFS=, read -r cursor_row cursor_column cursor_shown <<<"$CURSOR"
last_row=$(awk 'NF { last = NR } END { print last }' "$door.pane")
[ "$cursor_shown" = 1 ] || fail "Ctrl-C: the cursor is hidden"
[ "$cursor_column" = 0 ] && [ "$cursor_row" -eq "$last_row" ] ||
  fail "Ctrl-C: cursor at $cursor_row,$cursor_column, not below the last row ($last_row) drawn"
grep -qF "Renaming files!" "$door.pane" || fail "Ctrl-C: the screen was not left as drawn"
# The summary line below the screen, once the terminal is given back.
grep -q "^2026-12-22 21:05:00 jksysop: door=$door result=interrupted step=purge signal=INT found=[0-9]* " "$door.joined" ||
  fail "Ctrl-C: summary line: $(grep jksysop: "$door.joined")"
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
stop_servers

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
