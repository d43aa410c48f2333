# The web page in a real browser: jksysop --html runs on the example door and
# on a table of hostile and odd hall-of-fame texts, and page_test.mjs opens
# each page in headless Chromium and holds what it renders to the rows that
# the program's own ANSI terminal draws of the same bulletin.
#   bash tests/browser/run.sh JKSYSOP            (or JKSYSOP.EXE WINE64: the pages
#                                                 that the Windows build writes)
# with, from CTest: JK_ANSI_ROWS (the jksysop_ansi_rows tool) and
# JK_BROWSER_PREFIX (where scripts/install-deps.sh test put playwright-core);
# JK_CHROMIUM names the browser when it is not chromium on PATH, and
# JK_BROWSER_SCREENSHOT a file for a screenshot of the example door's page
# (doc/web-page.png is one).
source "$(dirname "$0")/../lib.sh" "$@"

rows_tool=${JK_ANSI_ROWS:?the jksysop_ansi_rows tool}
prefix=${JK_BROWSER_PREFIX:-$JK_TESTS/../build/browser}
chromium=${JK_CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
missing=
command -v node >/dev/null || missing+=" node"
[ -n "$chromium" ] && [ -x "$chromium" ] || missing+=" chromium"
[ -d "$prefix/node_modules/playwright-core" ] || missing+=" playwright-core (in $prefix)"
if [ -n "$missing" ]; then
  echo "the browser test needs:$missing; scripts/install-deps.sh test installs them" >&2
  exit 1
fi
# hall_of_fame DIR BYTES: a door of three games in play, one finished, and
# JUMPKING.SCR of those bytes (printf's escapes), for the bulletin's tail.
hall_of_fame() {
  make_config "$1/JUMPKING.CFG" BLT5.TXT BLT5.ANS 9 "The Odd Bulletin BBS"
  make_game "$1/JUMPKING.001" "Karen Whitfield" "Doug Mercer" 1 14
  make_game "$1/JUMPKING.002" "Finished Fred" "Over Olga" 4 80
  make_game "$1/JUMPKING.003" "Sam Okafor" "**" 0 0
  make_game "$1/JUMPKING.004" "Raj Patel" "Mia Castillo" 2 23
  printf "$2" >"$1/JUMPKING.SCR"
}

example() { cp -a "$JK_TESTS/../examples/door/." "$1/"; }
hostile() {
  make_config "$1/JUMPKING.CFG" BLT5.TXT BLT5.ANS 9 '<script>alert(3)</script> & "Q" BBS'
  make_game "$1/JUMPKING.001" '<img src=x onerror=alert(1)>' "Bob & 'Co'" 1 12
  make_game "$1/JUMPKING.002" '</span></div><b>bold' 'x"><svg onload=alert(2)>' 2 7
  make_game "$1/JUMPKING.003" '&amp; &lt;' '<!--' 0 0
  printf '\033[1;31m<script>alert(4)</script>\r\n<a href="http://x">-->&nbsp;</a>\r\n' >"$1/JUMPKING.SCR"
}
colours() {
  local text='' c
  for c in 30 31 32 33 34 35 36 37; do text+="\033[0;${c}m fg$c \033[1m bright$c "; done
  text+='\r\n'
  for c in 40 41 42 43 44 45 46 47; do text+="\033[0;${c}m bg$c \033[1;${c}m bold "; done
  text+='\r\n\033[0;5mblink\033[0;33;44;5;1m several \033[m empty \033[31;7m reverse '
  text+='\033[0;32;8m concealed \033[0;50;22;39;36m unknown\033[0m\r\n'
  hall_of_fame "$1" "$text"
}
cursor() {
  hall_of_fame "$1" 'tab\tstop\tat\t9\r\n\033[sSAVED\033[u!\r\n\033[5CFWD\033[2DBK\033[1A^\033[2B_\r\nABCDEFGH\033[1;36m\033[4D\033[KE\r\n\033[44mline\033[K\033[0m\r\nxy\bZ\r\n\033[3;60Hplaced\033[40;200Hcorner\r\n\033[2J\033[1;33mafter a fresh screen\033[0m\r\n'
}
glyphs() {
  local text='' b
  for b in $(seq 1 255); do
    case $b in 7 | 8 | 9 | 10 | 13 | 26 | 27) continue ;; esac
    text+=$(printf '\\%03o' "$b")
    [ $((b % 64)) -eq 0 ] && text+='\r\n'
  done
  hall_of_fame "$1" "$text\r\n"
}
broken() {
  hall_of_fame "$1" 'a\033[12\r\nb\033[5\304c\033[?25ld\033(Be\033cf\033\033[1mg\033[38:5:1mh\033[6ni\033[0m\r\n\033[31mred\033[99999999999999999999Cend\r\ncut\033[1;3'
}
long() {
  local text='' i
  text+=$(printf 'w%.0s' $(seq 1 200))
  for i in $(seq 1 30); do text+="\r\nline $i"; done
  hall_of_fame "$1" "$text\r\n"
}
nothing_in_play() {
  make_config "$1/JUMPKING.CFG" BLT5.TXT BLT5.ANS 9 ""
  make_game "$1/JUMPKING.001" "Ann" "Bob" 4 30
}

pages=()
for case in example hostile colours cursor glyphs broken long nothing_in_play; do
  dir=$(door "$case")
  run_in "$dir" --html=page.html --json=standings.json
  expect_status 0 "$case"
  "$rows_tool" "$dir/BLT5.ANS" >"$dir/rows.txt" || fail "$case: the rows of the bulletin"
  pages+=("$dir")
done
# Chromium keeps its own files in a fresh profile under the test's directory.
TMPDIR=$SCRATCH node "$JK_TESTS/browser/page_test.mjs" --prefix="$prefix" --chromium="$chromium" \
  ${JK_BROWSER_SCREENSHOT:+--screenshot="$JK_BROWSER_SCREENSHOT"} "${pages[@]}" ||
  fail "the pages as the browser renders them"
finish
