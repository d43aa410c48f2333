# Real faults in the scoreboard step: the purge has been done, so the Index is
# still rebuilt for the new numbering, and then the run ends on the error
# screen with the scoreboard's error number.
source "$(dirname "$0")/lib.sh"

# fault_door DIR PLAIN: games 2 and 3 in play, 5 finished, the plain bulletin
# at PLAIN, a hall-of-fame file and an old Index.
fault_door() {
  make_config "$1/JUMPKING.CFG" "$2" BLT5.ANS 6 "Fault BBS"
  make_game "$1/JUMPKING.002" "Ann Lee" "Bob Ray" 1 12
  make_game "$1/JUMPKING.003" "Cy Dow" "**" 0 0
  make_game "$1/JUMPKING.005" "Di Fox" "Ed Gray" 4 40
  make_index "$1/JUMPKING.NDX" ' 1 ' '"old","index","PL1"," 1"'
  printf 'Hall of fame\r\n' >"$1/JUMPKING.SCR"
}
faults_dev_full() { fault_door "$1" /dev/full; }
faults_missing_dir() { fault_door "$1" 'NOSUCH\BLT5.TXT'; }
faults_empty_path() { fault_door "$1" ""; }

new_index=' 2 \r\n"Ann Lee","Bob Ray","PL1"," 12"\r\n"Cy Dow","**","---"," 0"\r\n'

# check NAME STATUS HINT: runs the door and checks what a scoreboard fault leaves.
check() {
  local name=$1 status=$2 hint=$3 dir before
  dir=$(door "$name")
  before=$(snapshot "$dir")
  run_in "$dir"
  expect_status "$status" "$name"
  expect_transcript "$dir" "Oops!  Error  $status Occurred!"
  [ -z "$hint" ] || expect_transcript "$dir" "$hint"
  expect_transcript "$dir" "Jumpking Door Version 3.0 Sysop Utility"
  grep -qx "Creating new index file \.\." "$dir.out" || fail "$name: the Index rebuild on a line of its own"
  [ "$(cat "$dir/JUMPKING.NDX")" = "$(printf "$new_index")" ] || fail "$name: Index file not rebuilt"
  cmp -s "$dir/JUMPKING.001" "$before/JUMPKING.002" || fail "$name: game 2 is now 1"
  cmp -s "$dir/JUMPKING.002" "$before/JUMPKING.003" || fail "$name: game 3 is now 2"
  [ ! -e "$dir/JUMPKING.003" ] && [ ! -e "$dir/JUMPKING.005" ] || fail "$name: purge not done"
  [ ! -e "$dir/BLT5.ANS" ] || fail "$name: the ANSI bulletin must not be written"
  grep -q "^jksysop: error $status " "$dir.err" || fail "$name: report line: $(cat "$dir.err")"
}

check faults_dev_full 61 "Your Disk is Full!"
grep -qF "jksysop: error 61 writing /dev/full: No space left on device" "$SCRATCH/faults_dev_full.err" \
  || fail "the report names /dev/full: $(cat "$SCRATCH/faults_dev_full.err")"
check faults_missing_dir 76 ""
check faults_empty_path 64 "Enter the correct name for your .CFG file!"

finish
