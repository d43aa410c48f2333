# Runs that end in the scan: every file stays exactly as it was.
# Hosts: posix windows
source "$(dirname "$0")/lib.sh"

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
