# The command line of jksysop.exe: Windows hands it over whole, and the same
# options are split from its front; the rest is the Config file's path.
source "$(dirname "$0")/lib.sh"

stamp="2026-12-22 21:05:00 jksysop: "

# windows_path DIR: the door's directory as Windows names it (Z: is the root).
windows_path() { echo "Z:${1//\//\\}"; }

dir=$(door db_typical)
before=$(snapshot "$dir")
run_in "$dir" --frob
expect_status 2 "unrecognized option"
# Standard error, redirected, ends its lines in CR LF.
[ "$(tr -d '\r' <"$dir.err")" = "jksysop: unrecognized option '--frob'"$'\n'"jksysop: Try 'jksysop --help' for more information." ] ||
  fail "--frob: $(cat "$dir.err")"
expect_tree "$dir" "$before"

# -C from elsewhere, with a blank in the directory's name (wine quotes it).
dir=$(door db_typical)
before=$(snapshot "$dir")
mv "$dir" "$dir door" && dir="$dir door"
(cd "$SCRATCH" && "$WINE" "$JKSYSOP" -C "$(windows_path "$dir")" </dev/null >"$dir.out" 2>"$dir.err")
STATUS=$?
expect_status 0 "-C DIR with a blank"
expect_games_and_index "$dir" "$(expected db_typical JUMPKING.002=- JUMPKING.004=JUMPKING.002)"
# The door as Windows names it, quoted for its blank, backslashes as they are
# inside the quotes' escapes.
door_field=$(windows_path "$dir" | sed 's/\\/\\\\/g')
[ "$(tail -n 1 "$dir.out" | tr -d '\r')" = "${stamp}door=\"$door_field\" result=ok found=3 deleted=1 archived=0 renumbered=1 second_names=0 in_play=2 bulletins=2 index=written" ] ||
  fail "summary line: $(tail -n 1 "$dir.out")"

run_in "$SCRATCH" -C "$(windows_path "$SCRATCH/nowhere")"
expect_status 76 "-C a missing directory"
grep -q "^jksysop: error 76 changing to " "$SCRATCH.err" || fail "-C missing: $(cat "$SCRATCH.err")"
tail -n 1 "$SCRATCH.out" | grep -q "^${stamp}door=.* result=error error=76 reason=\"path not found\" step=directory " ||
  fail "-C missing: summary line $(tail -n 1 "$SCRATCH.out")"

# -q: the summary line alone; "--" before a path that begins with "-".
dir=$(door db_typical)
before=$(snapshot "$dir")
mv "$dir/JUMPKING.CFG" "$dir/-door.cfg"
run_in "$dir" -q -- -door.cfg
expect_status 0 "-q -- -door.cfg"
expect_games_and_index "$dir" "$(expected db_typical JUMPKING.002=- JUMPKING.004=JUMPKING.002)"
[ "$(wc -l <"$dir.out")" -eq 1 ] && grep -q "^${stamp}door=.* result=ok .* index=written" "$dir.out" ||
  fail "-q output: $(head -n 3 "$dir.out")"

finish
