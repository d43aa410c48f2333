# A bulletin path that leads to one of the door's own files, in any spelling
# or through any link, is a bad file name (64): nothing of the door's is
# overwritten, and the Index is still rebuilt; on Windows, in every spelling
# Windows has for it.
# Hosts: posix windows
source "$(dirname "$0")/lib.sh"
source "$JK_TESTS/make_door.sh"

# wine_path_of PATH: a Unix path as Windows programs under wine see it.
wine_path_of() { printf 'Z:%s' "${1//\//\\}"; }

# check PLAIN [SETUP]: a door with games 1 and 2 in play whose plain bulletin
# path is PLAIN; SETUP runs in the door directory before the run.
check() {
  local plain=$1 setup=${2:-true} dir="$SCRATCH/door" copy="$SCRATCH/copy"
  rm -rf "$dir" "$copy"
  mkdir -p "$dir"
  make_config "$dir/JUMPKING.CFG" "$plain" BLT5.ANS 9
  make_game "$dir/JUMPKING.001" Ann Bob 1 12
  make_game "$dir/JUMPKING.002" Cy Di 2 7
  printf 'Hall of fame\r\n' >"$dir/JUMPKING.SCR"
  (cd "$dir" && eval "$setup")
  cp -a "$dir" "$copy"
  JKSYSOP_DRIVE_C=$dir run_in "$dir"
  expect_status 64 "bulletin path $plain"
  expect_transcript "$dir" "Enter the correct name for your .CFG file!"
  local f
  for f in JUMPKING.001 JUMPKING.002 JUMPKING.SCR JUMPKING.CFG; do
    cmp -s "$dir/$f" "$copy/$f" || fail "$plain: $f was changed"
  done
  [ "$(tr -d '\r' <"$dir/JUMPKING.NDX" | head -n 1)" = " 2 " ] || fail "$plain: Index not rebuilt"
  grep -q "^jksysop: error 64 creating " "$dir.err" || fail "$plain: report line: $(cat "$dir.err")"
}

check JUMPKING.002
check jumpking.002
check '.\JUMPKING.002'
check JUMPKING.SCR
check jumpking.ndx
check JUMPKING.CFG
if on_windows; then
  door_dir=$(wine_path_of "$SCRATCH/door")
  check '..\door\JUMPKING.002'
  check "$door_dir\\JUMPKING.002"
  check 'JUMPKING.002.'
  check 'Z:\..\..'"${door_dir#Z:}\\JUMPKING.002"
  check "$(wine_path_of "$SCRATCH")\\hard.txt" "rm -f '$SCRATCH/hard.txt'; ln JUMPKING.002 '$SCRATCH/hard.txt'"
else
  check ./JUMPKING.002
  check ../door/JUMPKING.002
  check "$SCRATCH/door/JUMPKING.002"
  check "$SCRATCH/hard.txt" "rm -f '$SCRATCH/hard.txt'; ln JUMPKING.002 '$SCRATCH/hard.txt'"
  check 'C:\JUMPKING.002'
  check 'SUB\JUMPKING.002' 'ln -s . SUB'
  check 'SUB\JUMPKING.005' 'ln -s . SUB' # a Game file name not taken yet
  check "$SCRATCH/link.txt" "ln -sf '$SCRATCH/door/JUMPKING.002' '$SCRATCH/link.txt'"
  check "$SCRATCH/dangling.txt" "ln -sf '$SCRATCH/door/JUMPKING.009' '$SCRATCH/dangling.txt'"
  check "$SCRATCH/cfg.lnk" "ln -sf '$SCRATCH/door/JUMPKING.CFG' '$SCRATCH/cfg.lnk'"
fi

# Another Config file of that name is an ordinary bulletin path.
dir="$SCRATCH/plain"
mkdir -p "$dir/OTHER"
make_config "$dir/JUMPKING.CFG" 'OTHER\JUMPKING.CFG' BLT5.ANS 9
make_game "$dir/JUMPKING.001" Ann Bob 1 12
cp "$dir/JUMPKING.CFG" "$dir/OTHER/JUMPKING.CFG"
run_in "$dir"
expect_status 0 "another directory's JUMPKING.CFG as the bulletin"
cmp -s "$dir/JUMPKING.CFG" "$dir/OTHER/JUMPKING.CFG" && fail "the bulletin was not written"
grep -q "Ann" "$dir/OTHER/JUMPKING.CFG" || fail "the bulletin lacks the game row"

finish
