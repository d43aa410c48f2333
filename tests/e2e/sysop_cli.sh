# --help and --version answer and touch nothing; the command line after the
# options is the Config file's path, blanks included.
source "$(dirname "$0")/lib.sh"

dir=$(door cli_blank_path)
for option in --help --version; do
  (cd "$dir" && "$JKSYSOP" $option >"$dir.opt" 2>&1)
  [ $? -eq 0 ] || fail "$option exit status"
  expect_tree "$dir" "$JK_TESTS/doors/cli_blank_path/before"
  [ -s "$dir.opt" ] || fail "$option printed nothing"
done
(cd "$dir" && "$JKSYSOP" --help) | grep -q "COMSPEC" || fail "--help names COMSPEC"
(cd "$dir" && "$JKSYSOP" --help) | grep -q "NO_COLOR" || fail "--help names NO_COLOR"
(cd "$dir" && "$JKSYSOP" --version) | grep -q "^jksysop " || fail "--version"
# Output that cannot be written is a failure.
(cd "$dir" && "$JKSYSOP" --help >/dev/full 2>/dev/null) && fail "--help to /dev/full must fail"
(cd "$dir" && "$JKSYSOP" --version >/dev/full 2>/dev/null) && fail "--version to /dev/full must fail"

# "--help" after "--" is part of the path.
run_in "$dir" -- --help me
expect_status 52 "'-- --help me': '--help me' is a Config file path"

# The whole tail is the path: "my door.cfg" with its blank.
run_in "$dir" my door.cfg
expect_status 0 "Config file with a blank in its name"
[ -f "$dir/JUMPKING.001" ] && [ ! -e "$dir/JUMPKING.002" ] || fail "game 2 renumbered to 1"
grep -q "Blank Path BBS" "$dir/BLT5.TXT" || fail "bulletin from the named Config file"
expect_transcript "$dir" "Creating new index file ."

finish
