# jksysop.exe in a console: wine's console in a real terminal (tmux, 80 x 25)
# shows the screens drawn cell by cell in their PC colours; the bulletins are
# merged by cmd.exe as with a transcript.
source "$(dirname "$0")/lib.sh"
command -v tmux >/dev/null || { echo "tmux is needed" >&2; exit 1; }

export TMUX_TMPDIR="$SCRATCH"
socket="jkwin$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null; chmod -R u+w "$SCRATCH" 2>/dev/null; rm -rf "$SCRATCH"' EXIT

dir=$(door scoreboard_merge)
echo "set -g status off" >"$SCRATCH/tmux.conf"
tmux -L "$socket" -f "$SCRATCH/tmux.conf" new-session -d -x 80 -y 25 \
  "cd '$dir' && TERM=xterm-256color WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all JKSYSOP_FIXED_CLOCK='$JKSYSOP_FIXED_CLOCK' '$WINE' '$JKSYSOP'; echo \$? >'$dir.done'; sleep 60"
for _ in $(seq 1 600); do
  [ -s "$dir.done" ] && break
  sleep 0.1
done
[ -s "$dir.done" ] || fail "jksysop.exe did not end in the console"
sleep 0.3
pane=$(tmux -L "$socket" capture-pane -p -t 0)
colours=$(tmux -L "$socket" capture-pane -p -e -t 0)
cursor=$(tmux -L "$socket" display-message -p -t 0 '#{cursor_y},#{cursor_x}')
row() { sed -n "$1p" <<<"$pane"; }

[ "$(cat "$dir.done")" = 0 ] || fail "exit status $(cat "$dir.done")"
row 2 | grep -qx " \{20\}Jumpking Door Version 3.0 Sysop Utility" || fail "title row 2: $(row 2)"
row 5 | grep -qx "  ╒════════════════════╕                          ╒══════════════════════╕" ||
  fail "frame row 5: $(row 5)"
row 13 | grep -qx "  ╘══╤═════════════════╛ │                      │ ╘═══════════════════╤══╛" ||
  fail "frame row 13: $(row 13)"
row 12 | grep -q "^  │ \{16\}☺   │" || fail "smiling face at row 12, column 20: $(row 12)"
# Yellow (14) title, light blue (9) first slogan line, brown (6) frame.
grep -q $'\033\\[[0-9;]*93mJumpking Door Version 3.0' <<<"$colours" || fail "title in yellow"
grep -q $'\033\\[[0-9;]*94mCall' <<<"$colours" || fail "first slogan line in light blue"
grep -q $'\033\\[[0-9;]*33m  ╒' <<<"$colours" || fail "frame in brown"
[ "$cursor" = "17,0" ] || fail "final cursor (row,column from 0) $cursor"
expect_tree "$dir" "$(copied_after scoreboard_merge BULL/BLT5 BULL/BLT5.ANS)"

finish
