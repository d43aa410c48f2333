# Move counts past single precision: the Index and both bulletins carry every
# digit the door wrote in the Game files.
source "$(dirname "$0")/lib.sh"

counts=(12345678 10000000 -10000000 16777217 99999999999)
dir="$SCRATCH/move_counts"
mkdir -p "$dir"

{
  printf 'Sysop Name\r\nThe Big Count BBS\r\nDOOR.SYS\r\nC:\\BBS\r\n9\r\nBLT5.TXT\r\nBLT5.ANS\r\n'
  for i in $(seq 1 25); do printf 'Door line %d\r\n' "$i"; done
} >"$dir/JUMPKING.CFG"

n=0
for moves in "${counts[@]}"; do
  n=$((n + 1))
  {
    printf 'Player %d\r\nRival %d\r\n1,0,0,0,%s\r\n' "$n" "$n" "$moves"
    printf 'Last move 5-9\r\nYour move!\r\nNORMAL\r\n'
    for row in 1 2 3 4 5 6 7 8; do printf '0,1,0,1,0,1,0,1\r\n'; done
  } >"$dir/JUMPKING.00$n"
done

run_in "$dir"
expect_status 0 "a clean run"

expected=$(printf ' %d \r\n' "${#counts[@]}"; n=0; for moves in "${counts[@]}"; do
  n=$((n + 1))
  [ "${moves:0:1}" = "-" ] && text=$moves || text=" $moves"
  printf '"Player %d","Rival %d","PL1","%s"\r\n' "$n" "$n" "$text"
done; printf x)
[ "$(cat "$dir/JUMPKING.NDX"; printf x)" = "$expected" ] \
  || fail "Index file: $(od -c "$dir/JUMPKING.NDX" | head -n 20)"

# Under the four-position "Moves" picture every count overflows to "%" and its
# digits.
for bulletin in BLT5.TXT BLT5.ANS; do
  [ -f "$dir/$bulletin" ] || { fail "$bulletin not written"; continue; }
  for moves in "${counts[@]}"; do
    grep -qaF -- "PL1    %$moves "$'\r' "$dir/$bulletin" || fail "$bulletin lacks the count $moves"
  done
done

finish
