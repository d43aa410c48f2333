# The README's way of bringing back a game that --archive moved away: copied
# to a free number with its status code set to one in play, it is read,
# renumbered into place and listed in the Index by the next run.
# Hosts: posix windows
source "$(dirname "$0")/lib.sh"

dir=$(door db_typical)
mkdir "$SCRATCH/archive"
run_in "$dir" -q --archive="$SCRATCH/archive"
expect_status 0 "the archive run"
archived=$(ls "$SCRATCH/archive")
[[ $archived == [0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]-[0-9][0-9][0-9][0-9][0-9][0-9]-JUMPKING.002 ]] ||
  fail "the archive holds: $archived"

# Games 1 and 2 are in the door: 3 is free. The README's command.
cp -p "$SCRATCH/archive/$archived" "$dir/JUMPKING.003"
sed -i '3s/^ *4\(\.0*\)\?\([ ,]\)/1\2/' "$dir/JUMPKING.003"
[ "$(sed -n 3p "$dir/JUMPKING.003")" = $'1,2,7,7,57\r' ] || fail "line 3 became: $(sed -n 3p "$dir/JUMPKING.003")"
cmp -s <(sed 3d "$dir/JUMPKING.003") <(sed 3d "$SCRATCH/archive/$archived") || fail "the sed changed more than line 3"

run_in "$dir" -q
expect_status 0 "the run after the restore"
[ "$(tr -d '\r' <"$dir/JUMPKING.NDX")" = ' 3 
"Karen Whitfield","Doug Mercer","PL1"," 14"
"Hughes, Tom","**",""," 0"
"Lena Brandt","Old Pete","PL1"," 57"' ] || fail "the Index after the restore:"$'\n'"$(cat "$dir/JUMPKING.NDX")"

finish
