# jksysop.exe with its standard output in a file: the transcript and the
# summary line end their lines in CR LF, as Windows's text files do, and a
# full output is told on standard error once.
source "$(dirname "$0")/lib.sh"

dir=$(door db_typical)
run_in "$dir"
expect_status 0 "a complete run"
[ -s "$dir.out" ] || fail "no transcript"
bare=$(grep -avc $'\r$' "$dir.out")
[ "$bare" -eq 0 ] || fail "$bare line(s) without CR LF: $(grep -anv $'\r$' "$dir.out" | head -3)"
grep -aq $'\r\r' "$dir.out" && fail "a line end doubled to CR CR LF"
tail -n 1 "$dir.out" | grep -aq $' index=written\r$' || fail "summary line: $(tail -n 1 "$dir.out")"
[ -s "$dir.err" ] && fail "standard error: $(cat "$dir.err")"

finish
