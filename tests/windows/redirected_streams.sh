# Everything jksysop.exe writes to a redirected standard output or standard
# error (a file or a pipe) ends its lines in CR LF, as Windows's text files do:
# the usage text, the version, the usage error, the error lines, the
# transcript, the summary line and the dry run's plan alike.
source "$(dirname "$0")/lib.sh"

# text_file_lines FILE WHAT: FILE is not empty, ends with a line end, and
# every line of it ends in one CR LF.
text_file_lines() {
  local file=$1 what=$2 bare
  if [ ! -s "$file" ]; then
    fail "$what: nothing written"
    return
  fi
  [ "$(tail -c 1 "$file" | od -An -c | tr -d ' ')" = '\n' ] || fail "$what: the last line has no line end"
  bare=$(grep -avc $'\r$' "$file")
  [ "$bare" -eq 0 ] || fail "$what: $bare line(s) without CR LF: $(grep -anv $'\r$' "$file" | head -3)"
  grep -aq $'\r\r' "$file" && fail "$what: a line end doubled to CR CR LF"
}

out="$SCRATCH/stream"
(cd "$SCRATCH" && jksysop --help </dev/null >"$out.help" 2>"$out.help.err")
text_file_lines "$out.help" "--help to a file"
grep -aq $'^Usage: jksysop \\[OPTION\\]\\.\\.\\. \\[--\\] \\[CONFIG-FILE\\]\r$' "$out.help" ||
  fail "--help: $(head -n 1 "$out.help")"
(cd "$SCRATCH" && jksysop --help </dev/null 2>/dev/null | cat >"$out.help.pipe")
text_file_lines "$out.help.pipe" "--help into a pipe"
cmp -s "$out.help" "$out.help.pipe" || fail "--help differs between a file and a pipe"

(cd "$SCRATCH" && jksysop --version </dev/null >"$out.version")
text_file_lines "$out.version" "--version"
grep -aq $'^jksysop [0-9.]* (Jumpking Ver 3.0 sysop utility)\r$' "$out.version" ||
  fail "--version: $(cat "$out.version")"

(cd "$SCRATCH" && jksysop --frob </dev/null >"$out.usage" 2>"$out.usage.err")
text_file_lines "$out.usage.err" "the usage error"
[ "$(wc -l <"$out.usage.err")" -eq 2 ] || fail "usage error: $(cat "$out.usage.err")"

# An error before the scan (no Config file) and one during the run (the
# bulletin's directory missing): the error lines, the transcript and the
# summary line.
dir=$(door db_typical)
rm "$dir/JUMPKING.CFG"
run_in "$dir"
expect_status 52 "no Config file"
text_file_lines "$dir.err" "error 52 on standard error"

bulletin_nowhere() {
  make_config "$1/JUMPKING.CFG" 'NOWHERE\BLT5.TXT' BLT5.ANS 20 "The Rusty Anchor BBS"
  make_game "$1/JUMPKING.001" "Karen Whitfield" "Doug Mercer" 1 14
}
dir=$(door bulletin_nowhere)
run_in "$dir"
expect_status 76 "a bulletin in a missing directory"
text_file_lines "$dir.err" "error 76 on standard error"
text_file_lines "$dir.out" "the transcript of a run that ended by an error"

dir=$(door db_typical)
run_in "$dir" -q
expect_status 0 "-q"
text_file_lines "$dir.out" "-q: the summary line"

dir=$(door db_typical)
run_in "$dir" --dry-run
expect_status 0 "--dry-run"
text_file_lines "$dir.out" "--dry-run: the transcript and the plan"

finish
