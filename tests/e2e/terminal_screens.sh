# The screens in a real terminal (tmux, 80 x 25; on Windows wine's console in
# it): the credits screen's first row, the title screen's frame, colours and
# final cursor, and the bulletins merged as with a transcript.
# Hosts: posix windows
source "$(dirname "$0")/lib.sh"
command -v tmux >/dev/null || { echo "tmux is needed" >&2; exit 1; }

# No games: the run ends on the credits screen with the scan's messages below it.
terminal_no_games() { make_config "$1/JUMPKING.CFG" BLT5.TXT BLT5.ANS 3 "The Rusty Anchor BBS!"; }

dir=$(door terminal_no_games)
run_in_tmux "$dir"
row1=$(sed -n 1p "$dir.pane")
[ "$row1" = "                              The Rusty Anchor BBS!" ] || fail "credits row 1: '$row1'"
sed -n 13p "$dir.pane" | grep -qx "Searching the Database  \.\.\." || fail "search line: $(sed -n 13p "$dir.pane")"
grep -qF "sob sob." "$dir.pane" || fail "no-games messages"
sed -n 1p "$dir.pane-colour" | grep -q '95m.*The Rusty' || fail "board name in light magenta"
[ "$(cat "$dir.done")" = 0 ] || fail "no-games exit status $(cat "$dir.done")"

# A complete run ends on the title screen, cursor on row 18, column 1.
dir=$(door scoreboard_merge)
run_in_tmux "$dir"
pane="$dir.pane"
colours="$dir.pane-colour"
sed -n 2p "$pane" | grep -qx " \{20\}Jumpking Door Version 3.0 Sysop Utility" || fail "title row 2: $(sed -n 2p "$pane")"
sed -n 5p "$pane" | grep -qx "  ╒════════════════════╕                          ╒══════════════════════╕" ||
  fail "frame row 5: $(sed -n 5p "$pane")"
sed -n 13p "$pane" | grep -qx "  ╘══╤═════════════════╛ │                      │ ╘═══════════════════╤══╛" ||
  fail "frame row 13: $(sed -n 13p "$pane")"
sed -n 14p "$pane" | grep -qx "     └───────────────────┘                      └─────────────────────┘" ||
  fail "frame row 14: $(sed -n 14p "$pane")"
sed -n 12p "$pane" | grep -q "^  │ \{16\}☺   │" || fail "smiling face at row 12, column 20: $(sed -n 12p "$pane")"
# Yellow (14) title, light blue (9) first slogan line, brown (6) frame.
# (A terminal may get the background in a sequence of its own.)
grep -qE $'\033\\[[0-9;]*93m(\033\\[[0-9;]*m)*Jumpking Door Version 3.0' "$colours" || fail "title in yellow"
grep -q $'\033\\[[0-9;]*94mCall' "$colours" || fail "first slogan line in light blue"
grep -q $'\033\\[[0-9;]*33m  ╒' "$colours" || fail "frame in brown"
# The summary line follows on row 18, where the title screen left the cursor,
# and the cursor ends below it.
sed -n 18p "$pane" | grep -q "^2026-12-22 21:05:00 jksysop: door=" || fail "summary line on row 18: $(sed -n 18,20p "$pane")"
[ "${CURSOR%,*}" -gt 17 ] && [ "${CURSOR#*,}" = 0 ] || fail "final cursor (row,column from 0) $CURSOR"
[ "$(cat "$dir.done")" = 0 ] || fail "exit status $(cat "$dir.done")"
expect_tree "$dir" "$(copied "$(expected scoreboard_merge JUMPKING.002=- JUMPKING.003=JUMPKING.002 \
  JUMPKING.005=JUMPKING.003 JUMPKING.006=JUMPKING.004)" BULL/BLT5 BULL/BLT5.ANS)"

finish
