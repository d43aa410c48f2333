# --help and --version answer and touch nothing; the command line after the
# options is the Config file's path, blanks included.
# Hosts: posix windows
source "$(dirname "$0")/lib.sh"

# The Config file is "my door.cfg"; game 2 is the only one.
cli_blank_path() {
  make_config "$1/my door.cfg" BLT5.TXT BLT5.ANS 3 "Blank Path BBS"
  make_game "$1/JUMPKING.002" "Ann Lee" "Bob Ray" 1 12
}

dir=$(door cli_blank_path)
before=$(snapshot "$dir")
for option in --help --version; do
  (cd "$dir" && jksysop $option >"$dir.opt" 2>&1)
  [ $? -eq 0 ] || fail "$option exit status"
  expect_tree "$dir" "$before"
  [ -s "$dir.opt" ] || fail "$option printed nothing"
done
(cd "$dir" && jksysop --help) | grep -q "COMSPEC" || fail "--help names COMSPEC"
(cd "$dir" && jksysop --help) | grep -q "NO_COLOR" || fail "--help names NO_COLOR"
(cd "$dir" && jksysop --version) | grep -q "^jksysop " || fail "--version"
# Output that cannot be written is a failure (no /dev/full under wine).
if ! on_windows; then
  (cd "$dir" && jksysop --help >/dev/full 2>/dev/null) && fail "--help to /dev/full must fail"
  (cd "$dir" && jksysop --version >/dev/full 2>/dev/null) && fail "--version to /dev/full must fail"
fi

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
