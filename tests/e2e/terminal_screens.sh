# The screens in a real terminal (tmux, 80 x 25): the credits screen's first
# row, and the title screen's frame and final cursor.
source "$(dirname "$0")/lib.sh"
command -v tmux >/dev/null || { echo "tmux is needed" >&2; exit 1; }

export TMUX_TMPDIR="$SCRATCH"
sockets=()
trap 'for s in "${sockets[@]}"; do tmux -L "$s" kill-server 2>/dev/null; done; chmod -R u+w "$SCRATCH" 2>/dev/null; rm -rf "$SCRATCH"' EXIT

# run_in_tmux DIR: runs jksysop in DIR in a fresh 80 x 25 terminal and waits for it.
run_in_tmux() {
  local dir=$1
  rm -f "$dir.done"
  # A server of its own for each run, so that no run waits on another's.
  socket="jk$$-${#sockets[@]}"
  sockets+=("$socket")
  echo "set -g status off" >"$SCRATCH/tmux.conf"
  tmux -L "$socket" -f "$SCRATCH/tmux.conf" new-session -d -x 80 -y 25 \
    "cd '$dir' && TERM=xterm-256color JKSYSOP_FIXED_CLOCK='$JKSYSOP_FIXED_CLOCK' '$JKSYSOP'; echo \$? >'$dir.done'; sleep 120" ||
    fail "tmux could not start"
  for _ in $(seq 1 900); do
    [ -s "$dir.done" ] && break
    sleep 0.1
  done
  [ -s "$dir.done" ] || fail "jksysop did not end in the terminal"
  sleep 0.3
  tmux -L "$socket" capture-pane -p -t 0 >"$dir.pane"
  tmux -L "$socket" capture-pane -p -e -t 0 >"$dir.pane-colour"
  CURSOR=$(tmux -L "$socket" display-message -p -t 0 '#{cursor_y},#{cursor_x}')
}

# No games: the run ends on the credits screen with the scan's messages below it.
dir=$(door terminal_no_games)
run_in_tmux "$dir"
row1=$(sed -n 1p "$dir.pane")
[ "$row1" = "                              The Rusty Anchor BBS!" ] || fail "credits row 1: '$row1'"
sed -n 13p "$dir.pane" | grep -qx "Searching the Database  \.\.\." || fail "search line: $(sed -n 13p "$dir.pane")"
grep -qF "sob sob." "$dir.pane" || fail "no-games messages"
sed -n 1p "$dir.pane-colour" | grep -q '95m.*The Rusty' || fail "board name in light magenta"
[ "$(cat "$dir.done")" = 0 ] || fail "no-games exit status $(cat "$dir.done")"

# A complete run ends on the title screen, cursor on row 18, column 1.
mkdir -p "$SCRATCH/full"
cp -a "$JK_TESTS/../examples/door/." "$SCRATCH/full/"
run_in_tmux "$SCRATCH/full"
pane="$SCRATCH/full.pane"
sed -n 2p "$pane" | grep -qx " \{20\}Jumpking Door Version 3.0 Sysop Utility" || fail "title row 2: $(sed -n 2p "$pane")"
sed -n 5p "$pane" | grep -qx "  ╒════════════════════╕                          ╒══════════════════════╕" \
  || fail "frame row 5: $(sed -n 5p "$pane")"
sed -n 13p "$pane" | grep -qx "  ╘══╤═════════════════╛ │                      │ ╘═══════════════════╤══╛" \
  || fail "frame row 13: $(sed -n 13p "$pane")"
sed -n 14p "$pane" | grep -qx "     └───────────────────┘                      └─────────────────────┘" \
  || fail "frame row 14: $(sed -n 14p "$pane")"
sed -n 12p "$pane" | grep -q "^  │ \{16\}☺" || fail "smiling face at row 12, column 20: $(sed -n 12p "$pane")"
[ "$CURSOR" = "17,0" ] || fail "final cursor (row,column from 0) $CURSOR"
[ "$(cat "$SCRATCH/full.done")" = 0 ] || fail "exit status $(cat "$SCRATCH/full.done")"

finish
