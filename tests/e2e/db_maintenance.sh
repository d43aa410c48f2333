# Complete runs: finished games deleted, the rest renumbered without gaps, and
# the Index file rebuilt from the games kept.
source "$(dirname "$0")/lib.sh"

# 002 finished (status 4.0); 004 becomes 002; 030 lies above the setting.
dir=$(door db_typical)
run_in "$dir"
expect_status 0 "typical run"
expect_games_and_index db_typical "$dir"
expect_transcript "$dir" "Time to Delete these finished games! ."
expect_transcript "$dir" "Renaming files! .."
expect_transcript "$dir" "Creating new index file .."

dir=$(door db_all_finished)
run_in "$dir"
expect_status 0 "every game finished"
expect_games_and_index db_all_finished "$dir"

# A lower-case name is the same game; the new name is spelled as the program
# spells it, and a file already at its place keeps its own spelling.
dir=$(door db_lowercase)
run_in "$dir"
expect_status 0 "lower-case names"
expect_games_and_index db_lowercase "$dir"

# A read-only finished game cannot be deleted: error screen, nothing touched.
dir=$(door db_read_only)
chmod a-w "$dir/JUMPKING.002"
run_in "$dir"
expect_status 75 "read-only Game file"
expect_tree "$dir" "$JK_TESTS/doors/db_read_only/before"

# A read-only Index file is refused at its open: the games are renumbered, the
# old Index stays as it was.
dir=$(door db_read_only)
chmod a-w "$dir/JUMPKING.NDX"
run_in "$dir"
expect_status 75 "read-only Index file"
expect_games_and_index db_read_only "$dir"

finish
