# --html and --json: the page parses in a strict HTML5 parser and the
# standings in a JSON parser, both made from the run's own bulletin and tables;
# names from the door's files are text; each replaces its file whole, keeping
# its mode; a door file is refused with 64 after which the Index is still
# rebuilt; a dry run lists both and writes neither; without them a run is what
# it always was.
# Hosts: posix windows
source "$(dirname "$0")/lib.sh"

# A parser that reports every parse error of HTML5 (Debian's python3-html5lib).
html5_python=
for python in /usr/bin/python3 python3; do
  if "$python" -c 'import html5lib' 2>/dev/null; then
    html5_python=$python
    break
  fi
done
[ -n "$html5_python" ] || { echo "html5lib is needed (scripts/install-deps.sh test)" >&2; exit 1; }

# strict_html FILE: parses FILE as HTML5, failing at the first parse error.
strict_html() {
  "$html5_python" - "$1" <<'EOF'
import sys, html5lib
with open(sys.argv[1], "rb") as f:
    html5lib.HTMLParser(strict=True, namespaceHTMLElements=False).parse(f)
EOF
}

# json_value FILE EXPRESSION: a value of the parsed JSON, as Python prints it.
json_value() {
  python3 -c 'import json, sys; d = json.load(open(sys.argv[1], encoding="utf-8")); print(eval(sys.argv[2]))' "$1" "$2"
}

# Names that would be markup if they were not escaped, and a board name of
# the same kind.
web_hostile() {
  make_config "$1/JUMPKING.CFG" BLT5.TXT BLT5.ANS 9 'Fish & "Chips" <b>BBS</b>'
  make_game "$1/JUMPKING.001" '<img src=x onerror=alert(1)>' "Bob & 'Co'" 1 12
  make_game "$1/JUMPKING.002" "Finished Fred" "Over Olga" 4 80
  make_game "$1/JUMPKING.003" '</table><script>alert(2)</script>' "**" 0 0
  printf '\033[1;33mChampions \001\r\n\033[0;36m  1. <i>Ann</i>  12\r\n\032junk' >"$1/JUMPKING.SCR"
  printf 'old\r\n' >"$1/JUMPKING.NDX"
  printf '<p>yesterday</p>\n' >"$1/page.html"
  printf '{"runAt": "yesterday"}\n' >"$1/standings.json"
}

dir=$(door web_hostile)
on_windows || chmod 640 "$dir/page.html"
run_in "$dir" --html=page.html --json=standings.json
expect_status 0 "both outputs"
strict_html "$dir/page.html" || fail "the page is not strict HTML5"
python3 -m json.tool "$dir/standings.json" >/dev/null || fail "the standings are not JSON"
if command -v jq >/dev/null; then jq -e . "$dir/standings.json" >/dev/null || fail "jq: not JSON"; fi
grep -qF '<title>Fish &amp; &quot;Chips&quot; &lt;b&gt;BBS&lt;/b&gt;</title>' "$dir/page.html" ||
  fail "the page's title is not the board name as text"
grep -qF '&lt;img src=x onerror=alert(1)&gt;' "$dir/page.html" || fail "the name is not on the page"
for markup in '<img' '<script' '</table><' '<i>' '<b>'; do
  grep -qF -- "$markup" "$dir/page.html" && fail "the page holds markup from the door: $markup"
done
grep -qF 'Champions ☺' "$dir/page.html" || fail "the page lacks the merged hall of fame"
[ "$(json_value "$dir/standings.json" 'd["gamesInPlay"][0]["playerOne"]')" = '<img src=x onerror=alert(1)>' ] ||
  fail "the standings' first player"
[ "$(json_value "$dir/standings.json" 'd["board"]')" = 'Fish & "Chips" <b>BBS</b>' ] || fail "the board"
[ "$(json_value "$dir/standings.json" '[g["game"] for g in d["gamesInPlay"]]')" = '[1, 2]' ] ||
  fail "the games in play"
[ "$(json_value "$dir/standings.json" 'd["purged"][0]["file"], d["purged"][0]["archivedAs"]')" = \
  "('JUMPKING.002', None)" ] || fail "the purged game"
[ "$(json_value "$dir/standings.json" 'd["hallOfFame"]')" = "['Champions ☺', '  1. <i>Ann</i>  12']" ] ||
  fail "the hall of fame: $(json_value "$dir/standings.json" 'd["hallOfFame"]')"
json_value "$dir/standings.json" 'list(d)' | grep -qxF "['runAt', 'board', 'gamesInPlay', 'purged', 'hallOfFame']" ||
  fail "the keys and their order"
on_windows || [ "$(stat -c %a "$dir/page.html")" = 640 ] || fail "the page lost its mode"
ls -A "$dir" | grep -qF '.new' && fail "a replacement file was left: $(ls -A "$dir")"
[ -s "$dir.err" ] && fail "standard error: $(cat "$dir.err")"

# Without the options the same door ends byte for byte as it always did.
plain=$(door web_hostile)
with=$(door web_hostile)
rm "$plain/page.html" "$plain/standings.json" "$with/page.html" "$with/standings.json"
run_in "$plain"
expect_status 0 "neither option"
run_in "$with" --html=page.html --json=standings.json
rm "$with/page.html" "$with/standings.json"
expect_tree "$with" "$plain"
cmp -s "$plain.out" "$with.out" || fail "the transcript differs with the options"

# A relative path is taken from the door's directory, also after -C.
dir=$(door web_hostile)
(cd "$SCRATCH" && jksysop -C web_hostile --html=elsewhere.html </dev/null >/dev/null 2>&1)
[ -s "$dir/elsewhere.html" ] || fail "-C: the page is not in the door's directory"

# A door file is refused: 64, nothing written over it, the Index still rebuilt.
dir=$(door web_hostile)
cp "$dir/JUMPKING.003" "$SCRATCH/game3"
run_in "$dir" --html=jumpking.002
expect_status 64 "a Game file as the page"
cmp -s "$dir/JUMPKING.002" "$SCRATCH/game3" || fail "game 3, now 2, was written over"
grep -q '^ 2 ' "$dir/JUMPKING.NDX" || fail "the Index was not rebuilt after the refusal"
dir=$(door web_hostile)
run_in "$dir" --json=BLT5.ANS
expect_status 64 "a bulletin as the standings"

# A dry run lists both and writes neither.
dir=$(door web_hostile)
before=$(snapshot "$dir")
run_in "$dir" -n --html=page.html --json=new.json
expect_status 0 "dry run"
expect_tree "$dir" "$before"
grep -qE '^  would write the web page page\.html \([0-9]+ bytes\)' "$dir.out" || fail "the plan lacks the page"
grep -qE '^  would write the standings new\.json \([0-9]+ bytes\)' "$dir.out" || fail "the plan lacks the standings"

finish
