# Runs that end in the scan: every file stays exactly as it was.
source "$(dirname "$0")/lib.sh"

# No game up to the setting of 5 (game 7 lies above it): the farewell messages.
dir=$(door db_no_games)
run_in "$dir"
expect_status 0 "no games"
expect_tree "$dir" "$JK_TESTS/doors/db_no_games/before"
expect_transcript "$dir" "Searching the Database  ....."
expect_transcript "$dir" "No games are presently underway..."
expect_transcript "$dir" "sob sob."
grep -qF "Time to Delete" "$dir.out" && fail "the purge ran without games"

# A directory named JUMPKING.002: its open is refused (75).
dir=$(door db_directory)
run_in "$dir"
expect_status 75 "directory named like a Game file"
expect_tree "$dir" "$JK_TESTS/doors/db_directory/before"

# JUMPKING.002 is one board number short: input past end (62), and game 1,
# finished, is not deleted.
dir=$(door db_short_game)
run_in "$dir"
expect_status 62 "short Game file"
expect_tree "$dir" "$JK_TESTS/doors/db_short_game/before"

finish
