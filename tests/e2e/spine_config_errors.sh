# A missing or short Config file ends the run on the error screen, then the
# title screen, with the error number as the exit status; nothing is touched.
# Hosts: posix windows
source "$(dirname "$0")/lib.sh"

spine_missing_config() { make_game "$1/JUMPKING.001" Ann Bob 1 3; }
# Seven items and one door line.
spine_short_config() { make_config "$1/JUMPKING.CFG" BLT5.TXT BLT5.ANS 5 "Short BBS" 1; }

# A missing Config file: 53 answered silently, then 52 on the first read.
dir=$(door spine_missing_config)
before=$(snapshot "$dir")
run_in "$dir"
expect_status 52 "missing Config file"
expect_tree "$dir" "$before"
expect_transcript "$dir" "Oops!  Error  52 Occurred!"
expect_transcript "$dir" "Please Fix! Sysrun message: (if any)"
# The error page comes first, then the title page.
first=$(grep -n -m1 -F "Oops!" "$dir.out" | cut -d: -f1)
title=$(grep -n -m1 -F "Jumpking Door Version 3.0 Sysop Utility" "$dir.out" | cut -d: -f1)
[ -n "$first" ] && [ -n "$title" ] && [ "$first" -lt "$title" ] || fail "error screen then title screen"
grep -q "Searching the Database" "$dir.out" && fail "the scan must not start"
grep -qF "jksysop: error 52 reading JUMPKING.CFG" "$dir.err" || fail "report line on standard error: $(cat "$dir.err")"
# No escape sequences in a transcript.
grep -q $'\033' "$dir.out" && fail "escape sequence in the transcript"

dir=$(door spine_short_config)
before=$(snapshot "$dir")
run_in "$dir"
expect_status 62 "short Config file"
expect_tree "$dir" "$before"
expect_transcript "$dir" "Oops!  Error  62 Occurred!"
grep -qF "jksysop: error 62 reading JUMPKING.CFG: input past end" "$dir.err" || fail "62 report line"

finish
