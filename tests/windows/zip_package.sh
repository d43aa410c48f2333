# The zip that cpack -G ZIP makes of the Windows build: jksysop.exe stripped
# (and still running), the README and the manual as text files in CR LF, and
# the Task Scheduler example, a task XML in UTF-16 as Windows writes it, that
# runs the program every night with -C.
source "$(dirname "$0")/lib.sh"

build=$(dirname "$JKSYSOP")
version=$(sed -n 's/^project(jksysop VERSION \([0-9.]*\) .*/\1/p' "$JK_TESTS/../CMakeLists.txt")
top="jksysop-$version-win64"
(cd "$SCRATCH" && cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$SCRATCH/package" \
  >"$SCRATCH/cpack.log" 2>&1) || fail "cpack -G ZIP: $(tail -n 5 "$SCRATCH/cpack.log")"
zip="$SCRATCH/package/$top.zip"
if [ ! -f "$zip" ]; then
  fail "no $top.zip: $(ls "$SCRATCH/package") $(tail -n 5 "$SCRATCH/cpack.log")"
  finish
fi
names=$(unzip -Z1 "$zip" | sort)
[ "$names" = "$top/README.txt
$top/jksysop-nightly.xml
$top/jksysop.exe
$top/jksysop.txt" ] || fail "the zip holds:"$'\n'"$names"
unzip -q "$zip" -d "$SCRATCH/unzipped"
dir="$SCRATCH/unzipped/$top"

# crlf_text FILE WHAT: every line of FILE ends in one CR LF, the last included.
crlf_text() {
  local bare
  [ -s "$1" ] || {
    fail "$2: empty"
    return
  }
  bare=$(grep -avc $'\r$' "$1")
  [ "$bare" -eq 0 ] || fail "$2: $bare line(s) without CR LF: $(grep -anv $'\r$' "$1" | head -n 3)"
  grep -aq $'\r\r' "$1" && fail "$2: CR CR LF"
  [ "$(tail -c 2 "$1" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "$2: the last line has no CR LF"
}

# The program: smaller than the build's (no debug sections, no symbols), and it runs.
exe="$dir/jksysop.exe"
[ "$(stat -c %s "$exe")" -lt "$(stat -c %s "$JKSYSOP")" ] ||
  fail "jksysop.exe is not smaller than the build's: $(stat -c %s "$exe") bytes"
sections=$(x86_64-w64-mingw32-objdump --section-headers "$exe")
grep -qE ' \.debug_' <<<"$sections" && fail "jksysop.exe keeps debug sections"
x86_64-w64-mingw32-objdump --syms "$exe" | grep -q '^\[' && fail "jksysop.exe keeps its symbols"
(cd "$SCRATCH" && "$WINE" "$exe" --version </dev/null >"$SCRATCH/version.out" 2>&1) ||
  fail "the zip's jksysop.exe does not run: $(cat "$SCRATCH/version.out")"
grep -aq "^jksysop $version " "$SCRATCH/version.out" || fail "--version: $(cat "$SCRATCH/version.out")"

crlf_text "$dir/README.txt" README.txt
cmp -s <(tr -d '\r' <"$dir/README.txt") "$JK_TESTS/../README.md" || fail "README.txt is not README.md"

# The manual, formatted: plain ASCII, no backspaced bold or underline.
crlf_text "$dir/jksysop.txt" jksysop.txt
grep -aq $'^NAME\r$' "$dir/jksysop.txt" || fail "jksysop.txt has no NAME section"
grep -aq $'^ *jksysop - nightly maintenance' "$dir/jksysop.txt" || fail "jksysop.txt lacks the name line"
LC_ALL=C grep -aq $'[^\r -~]' "$dir/jksysop.txt" && fail "jksysop.txt holds bytes other than printable ASCII and CR LF"

# The task: UTF-16 (little-endian, with its byte order mark), well-formed XML,
# a daily trigger, the program run with -C.
task="$dir/jksysop-nightly.xml"
[ "$(head -c 2 "$task" | od -An -tx1 | tr -d ' ')" = fffe ] || fail "jksysop-nightly.xml has no UTF-16 byte order mark"
iconv -f UTF-16 -t UTF-8 "$task" >"$SCRATCH/task.xml" || fail "jksysop-nightly.xml is not UTF-16"
crlf_text "$SCRATCH/task.xml" "jksysop-nightly.xml"
if command -v xmllint >/dev/null; then
  problems=$(xmllint --noout "$task" 2>&1) || fail "xmllint jksysop-nightly.xml: $problems"
else
  fail "xmllint is missing: scripts/install-deps.sh test installs it"
fi
task_text=$(tr -d '\r' <"$SCRATCH/task.xml")
grep -q '<DaysInterval>1</DaysInterval>' <<<"$task_text" || fail "the task does not run every day"
grep -qE '<Arguments>.*jksysop\.exe -q -C [A-Z]:\\[^<]*</Arguments>' <<<"$task_text" ||
  fail "the task does not run jksysop.exe with -C: $(grep '<Arguments>' <<<"$task_text")"
grep -q 'schtasks /Create /TN "[^"]*" /XML jksysop-nightly.xml' <<<"$task_text" ||
  fail "the task's comment lacks the schtasks /Create line"

finish
