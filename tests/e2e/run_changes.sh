# -v lists every change a real run made, in the order made, and a dry run's
# plan tells the same list as what a real run would do. Both are held to what
# the real run then did to the door, on doors that differ from the usual: one
# Game number in two spellings, JUMPKING.SCR a directory, a game under two
# numbers, a bulletin that is a dangling symbolic link (into a directory that
# is not there, or to a file that is not there yet), and an archive run.
source "$(dirname "$0")/lib.sh"

two_spellings() { db_gaps "$1" && make_game "$1/jumpking.004" Kit Lu 1 2; }
fame_directory() { db_gaps "$1" && rm "$1/JUMPKING.SCR" && mkdir "$1/JUMPKING.SCR"; }
second_name() { db_gaps "$1" && rm "$1/JUMPKING.011" && ln "$1/JUMPKING.004" "$1/JUMPKING.011"; }
link_nowhere() { db_gaps "$1" && rm "$1/BULL/BLT5" && ln -s nowhere/blt5 "$1/BULL/BLT5"; }
link_to_new() { db_gaps "$1" && ln -s made.ans "$1/BULL/BLT5.ANS"; }
archive_run() { db_gaps "$1" && mkdir -p "$1.arc"; }

# files_of DIR: every file and link below DIR, with what it holds.
files_of() {
  (cd "$1" && find . \( -type f -o -type l \) -printf '%P\n' | sort | while read -r f; do
    if [ -L "$f" ]; then echo "$f -> $(readlink "$f")"; else echo "$f $(cksum <"$f")"; fi
  done)
}

# changed BEFORE AFTER: the names whose file differs, came or went.
changed() { diff <(files_of "$1") <(files_of "$2") | sed -n 's/^[<>] \([^ ]*\) .*/\1/p' | sort -u; }

# planned OUT: the plan's changes, told as done ("would delete" as "deleted"),
# without the lines of the files shown below them.
planned() {
  awk '/^Dry run: nothing was changed\. What a real run would do:$/ { on = 1; next }
       on && /^  would / && !/^  would (change nothing|end with error)/ { print substr($0, 9) }' "$1" |
    sed -E 's/ \([0-9]+ lines?\)(:|, beginning:)$//;
            s/^delete /deleted /; s/^move /moved /; s/^rename /renamed /; s/^remove /removed /;
            s/^write /wrote /; s/^run /ran /'
}

# touched DIR LIST: the door's names that the listed changes name (a bulletin
# through a link: the file the link leads to).
touched() {
  local dir=$1 line path
  while read -r line; do
    case $line in
      "deleted "* | "moved "*) path=${line#* } && echo "${path%% *}" ;;
      "renamed "*) path=${line#renamed } && echo "${path%% to *}" && echo "${path#* to }" ;;
      "removed "*) path=${line#removed } && echo "${path%%,*}" ;;
      "wrote the Index file "*) echo "${line#wrote the Index file }" ;;
      "wrote the bulletin "*)
        path=${line#wrote the bulletin }
        path=${path% only in part}
        path=${path//\\//}
        realpath -m --relative-to="$dir" "$dir/$path"
        ;;
      *) fail "unknown change: $line" ;;
    esac
  done <"$2" | sort -u
}

# NAME|STATUS|OPTIONS
while IFS='|' read -r name status options; do
  dir=$(door "$name")
  before=$(snapshot "$dir")
  eval "set -- $options"
  run_in "$dir" -n "$@"
  expect_status "$status" "$name: dry run"
  [ -z "$(changed "$before" "$dir")" ] || fail "$name: the dry run changed $(changed "$before" "$dir")"
  planned "$dir.out" >"$dir.plan"
  cp "$dir.out" "$dir.dry"
  [ "$(head -n 1 "$dir.dry")" = "Dry run: nothing will be changed on the disk." ] ||
    fail "$name: the dry run's transcript does not say so at its top"

  run_in "$dir" -q -v "$@"
  expect_status "$status" "$name: real run"
  # Standard output: the list, then the summary line.
  sed '$d' "$dir.out" >"$dir.list"
  tail -n 1 "$dir.out" | grep -q "^2026-12-22 21:05:00 jksysop: door=" || fail "$name: no summary line last"
  diff "$dir.plan" "$dir.list" >/dev/null || fail "$name: plan and list differ: $(diff "$dir.plan" "$dir.list")"

  # What the real run did is what it listed, name for name.
  changed "$before" "$dir" >"$dir.changed"
  touched "$dir" "$dir.list" >"$dir.touched"
  diff "$dir.touched" "$dir.changed" >/dev/null ||
    fail "$name: listed changes against the door: $(diff "$dir.touched" "$dir.changed" | tr '\n' ' ')"
  while read -r line; do
    case $line in
      "renamed "*)
        from=${line#renamed } && from=${from%% to *} && to=${line##* to }
        cmp -s "$before/$from" "$dir/$to" || fail "$name: $to is not the former $from"
        ;;
      "moved "*)
        from=${line#moved } && from=${from%% *} && to=${line##* to }
        cmp -s "$before/$from" "$to" || fail "$name: $to is not the former $from"
        ;;
      "deleted "*)
        from=${line#deleted } && from=${from%% *}
        for f in "$dir"/JUMPKING.[0-9][0-9][0-9]; do
          cmp -s "$before/$from" "$f" && fail "$name: $from, deleted, is still there as $f"
        done
        ;;
    esac
  done <"$dir.list"

  case $name in
    two_spellings)
      [ -s "$dir.list" ] && fail "$name: listed changes: $(cat "$dir.list")"
      grep -qxF "jksysop: error 58 reading JUMPKING.004: two files for one Game number, JUMPKING.004 and jumpking.004; keep one of them and run jksysop again" "$dir.err" ||
        fail "$name: standard error: $(cat "$dir.err")"
      ;;
    fame_directory)
      grep -qxF 'wrote the bulletin BULL\BLT5 only in part' "$dir.list" || fail "$name: no partial bulletin"
      ;;
    second_name)
      grep -qxF 'removed JUMPKING.011, a second name of JUMPKING.004' "$dir.list" || fail "$name: second name"
      grep -qF 'JUMPKING.011 was a second name of JUMPKING.004: a real run removes it' "$dir.dry" ||
        fail "$name: the dry run's transcript"
      grep -qF 'was a second name' "$dir.dry" && grep -qF ': removed' "$dir.dry" &&
        fail "$name: the dry run says removed"
      ;;
    link_nowhere)
      grep -q '^jksysop: error 76 creating BULL\\BLT5: ' "$dir.err" || fail "$name: $(cat "$dir.err")"
      grep -q 'bulletin' "$dir.list" && fail "$name: a bulletin listed"
      ;;
    link_to_new)
      [ -L "$dir/BULL/BLT5.ANS" ] && [ -s "$dir/BULL/made.ans" ] || fail "$name: not written through the link"
      ;;
    archive_run)
      [ "$(grep -c '^moved ' "$dir.list")" -eq 2 ] || fail "$name: $(cat "$dir.list")"
      grep -q '^deleted ' "$dir.list" && fail "$name: an archived game listed as deleted"
      ;;
  esac
done <<TABLE
two_spellings|58|
fame_directory|75|
second_name|0|
link_nowhere|76|
link_to_new|0|
archive_run|0|"--archive=$SCRATCH/archive_run.arc"
TABLE

finish
