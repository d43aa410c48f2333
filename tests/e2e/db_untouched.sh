# Runs that end in the scan: every file stays exactly as it was.
# Hosts: posix windows
source "$(dirname "$0")/lib.sh"

# stale_index FILE: the Index file as an earlier night left it.
stale_index() {
  make_index "$1" ' 4 ' '"Karen Whitfield","Doug Mercer","PL1"," 12"' \
    '"Lena Brandt","Old Pete","PL2"," 55"' '"Sam Okafor","**","---"," 0"' '"Stale","Game","PL1"," 3"'
}

# No game up to the setting of 5 (game 7 lies above it).
db_no_games() {
  make_config "$1/JUMPKING.CFG" BLT5.TXT BLT5.ANS 5 "The Rusty Anchor BBS"
  make_game "$1/JUMPKING.007" "Karen Whitfield" "Doug Mercer" 1 14
  stale_index "$1/JUMPKING.NDX"
  printf 'yesterday\r\n' >"$1/BLT5.TXT"
  printf 'yesterday\r\n' >"$1/BLT5.ANS"
}
# A directory named JUMPKING.002 between two games.
db_directory() {
  make_config "$1/JUMPKING.CFG" BLT5.TXT BLT5.ANS 20 "The Rusty Anchor BBS"
  make_game "$1/JUMPKING.001" "Lena Brandt" "Old Pete" 4 60
  mkdir "$1/JUMPKING.002"
  printf 'not a game\r\n' >"$1/JUMPKING.002/notes.txt"
  make_game "$1/JUMPKING.003" "Sam Okafor" "Raj Patel" 0 3
  stale_index "$1/JUMPKING.NDX"
}
# JUMPKING.002 is one board number short; game 1 is finished.
db_short_game() {
  make_config "$1/JUMPKING.CFG" BLT5.TXT BLT5.ANS 20 "The Rusty Anchor BBS"
  make_game "$1/JUMPKING.001" "Lena Brandt" "Old Pete" 4 60
  make_game "$1/JUMPKING.002" "Raj Patel" "Mia Castillo" 1 5 63
  make_game "$1/JUMPKING.004" "Sam Okafor" "Raj Patel" 0 3
  stale_index "$1/JUMPKING.NDX"
}

# No games: the farewell messages.
dir=$(door db_no_games)
before=$(snapshot "$dir")
run_in "$dir"
expect_status 0 "no games"
expect_tree "$dir" "$before"
expect_transcript "$dir" "Searching the Database  ....."
expect_transcript "$dir" "No games are presently underway..."
expect_transcript "$dir" "sob sob."
grep -qF "Time to Delete" "$dir.out" && fail "the purge ran without games"

# The directory's open is refused (75).
dir=$(door db_directory)
before=$(snapshot "$dir")
run_in "$dir"
expect_status 75 "directory named like a Game file"
expect_tree "$dir" "$before"

# The short Game file: input past end (62), and game 1, finished, is not
# deleted.
dir=$(door db_short_game)
before=$(snapshot "$dir")
run_in "$dir"
expect_status 62 "short Game file"
expect_tree "$dir" "$before"

finish
