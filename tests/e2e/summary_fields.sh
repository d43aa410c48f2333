# The summary line of every run past the command line, split into its
# key=value fields by a small awk as a log watcher would: every key in its
# fixed order, the counts always, the error's number, name and step after an
# error, the signal after a stop. Normal, no-games and dry runs, each early
# error, an error in each step, SIGTERM.
source "$(dirname "$0")/lib.sh"

# The keys in their order; the first group is on every line.
always="door result found deleted archived renumbered second_names in_play bulletins index"
order="door result error reason step signal found deleted archived renumbered second_names in_play bulletins index later_errors"

# fields FILE: the last line's fields, "key<TAB>value" each, quotes and
# escapes undone; nothing when the line is no summary line.
fields() {
  tail -n 1 "$1" | tr -d '\r' | awk '
    !sub(/^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9] jksysop: /, "") { exit 1 }
    {
      line = $0
      while (line != "") {
        if (!match(line, /^[a-z_]+=/)) exit 1
        key = substr(line, 1, RLENGTH - 1)
        line = substr(line, RLENGTH + 1)
        value = ""
        if (substr(line, 1, 1) == "\"") {
          for (i = 2; i <= length(line); i++) {
            c = substr(line, i, 1)
            if (c == "\"") break
            if (c == "\\") { i++; c = substr(line, i, 1); if (c == "n") c = "\n"; if (c == "t") c = "\t" }
            value = value c
          }
          line = substr(line, i + 1)
        } else {
          match(line, /^[^ ]*/)
          value = substr(line, 1, RLENGTH)
          line = substr(line, RLENGTH + 1)
        }
        if (line != "" && !sub(/^ /, "", line)) exit 1
        print key "\t" value
      }
    }'
}

# check CASE FILE KEY=VALUE...: the summary line holds the keys in their order,
# every one of the first group, and these values.
check() {
  local what=$1 file=$2 got keys key want at=0 i
  got=$(fields "$file") || { fail "$what: no summary line: $(tail -n 1 "$file")"; return; }
  keys=$(cut -f1 <<<"$got" | tr '\n' ' ')
  for key in $keys; do
    i=0
    for want in $order; do
      i=$((i + 1))
      [ "$want" = "$key" ] && break
    done
    [ "$want" = "$key" ] || fail "$what: unknown key $key"
    [ "$i" -gt "$at" ] || fail "$what: $key out of its order: $keys"
    at=$i
  done
  for key in $always; do
    [[ " $keys" == *" $key "* ]] || fail "$what: no $key: $keys"
  done
  shift 2
  for want in "$@"; do
    key=${want%%=*}
    [ "$(awk -F'\t' -v k="$key" '$1 == k { print $2 }' <<<"$got")" = "${want#*=}" ] ||
      fail "$what: $key is '$(awk -F'\t' -v k="$key" '$1 == k { print $2 }' <<<"$got")', not '${want#*=}'"
  done
  case "${*}" in
    *result=ok* | *result=no-games*)
      [[ " $keys" == *" error "* || " $keys" == *" signal "* ]] && fail "$what: an error or signal: $keys" ;;
  esac
}

# The door named with a blank and quotes: its field is quoted and escaped.
dir="$SCRATCH/jump \"king\" door"
mkdir "$dir" && db_typical "$dir"
run_in "$dir"
expect_status 0 "a complete run"
check "a complete run" "$dir.out" "door=$dir" result=ok found=3 deleted=1 archived=0 renumbered=1 \
  second_names=0 in_play=2 bulletins=2 index=written

dir=$(door db_typical)
run_in "$dir" -n
expect_status 0 "a dry run"
check "a dry run" "$dir.out" "door=$dir" result=dry-run found=3 deleted=1 renumbered=1 in_play=2 \
  bulletins=2 index=written

dir=$(door db_no_games)
run_in "$dir" -q
check "no games" "$dir.out" "door=$dir" result=no-games found=0 deleted=0 bulletins=0 index=unchanged

# A Config file given by its path from another directory: no games where the
# run looked, which the line names.
dir=$(door db_typical)
(cd "$SCRATCH" && "$JKSYSOP" "$dir/JUMPKING.CFG" </dev/null >"$dir.out" 2>"$dir.err")
STATUS=$?
expect_status 0 "a Config file by its path from elsewhere"
check "a Config file from elsewhere" "$dir.out" "door=$SCRATCH" result=no-games found=0
grep -q "^jksysop: warning: no Game file and no Index file in $SCRATCH, but the Config file is in $dir" "$dir.err" ||
  fail "a Config file from elsewhere: standard error $(cat "$dir.err")"

# Each early error, and an error in each step that can meet one.
short_config() { db_typical "$1" && head -c 40 "$1/JUMPKING.CFG" >"$1/x" && mv "$1/x" "$1/JUMPKING.CFG"; }
short_game() { db_typical "$1" && printf 'Ann\r\nBob\r\n' >"$1/JUMPKING.003"; }
two_spellings() { db_typical "$1" && make_game "$1/jumpking.004" Kit Lu 1 2; }
finished_read_only() { db_typical "$1" && chmod a-w "$1/JUMPKING.002"; }
no_bulletin_directory() { db_typical "$1" && make_config "$1/JUMPKING.CFG" 'NOWHERE\BLT5.TXT' BLT5.ANS 20; }
index_read_only() { db_typical "$1" && chmod a-w "$1/JUMPKING.NDX"; }
# NAME|STATUS|OPTIONS|FIELDS
while IFS='|' read -r name status options expected; do
  dir=$(door "$name")
  eval "set -- $options"
  run_in "$dir" -q "$@"
  expect_status "$status" "$name"
  eval "check '$name' '$dir.out' $expected"
  [ "$(wc -l <"$dir.out")" -eq 1 ] || fail "$name: more than the summary line with -q: $(cat "$dir.out")"
done <<'TABLE'
db_typical|76|-C "$SCRATCH/nowhere"|"door=$SCRATCH/nowhere" result=error error=76 "reason=path not found" step=directory found=0 in_play=0 index=unchanged
db_typical|52|missing.cfg|"door=$dir" result=error error=52 "reason=file not found" step=config found=0
short_config|62||result=error error=62 "reason=input past end" step=config found=0
short_game|62||result=error error=62 step=scan found=0 deleted=0
two_spellings|58||result=error error=58 "reason=name taken" step=scan found=0 renumbered=0
finished_read_only|75||result=error error=75 "reason=access denied" step=purge found=3 deleted=0 renumbered=0 index=unchanged
no_bulletin_directory|76||result=error error=76 step=scoreboard found=3 deleted=1 renumbered=1 in_play=2 bulletins=0 index=written
index_read_only|75||result=error error=75 step=index found=3 deleted=1 renumbered=1 bulletins=2 index=unchanged
TABLE

# The lock: another run holds the door.
dir=$(door db_typical)
flock -x "$dir" sh -c 'cd "$1" && exec "$2" -q </dev/null >"$1.out" 2>"$1.err"' sh "$dir" "$JKSYSOP"
STATUS=$?
expect_status 70 "the door locked by another run"
check "the lock" "$dir.out" "door=$dir" result=error error=70 reason=write-protected step=lock found=0

# SIGTERM while the command interpreter merges the first bulletin: the run
# stops at its next operation, after the renumbering, and rebuilds the Index
# first, so that it lists the games under their new numbers.
cat >"$SCRATCH/slow_comspec.sh" <<'SCRIPT'
#!/bin/sh
touch "$SLOW_MARK.started"
i=0
while [ ! -e "$SLOW_MARK.go" ] && [ "$i" -lt 400 ]; do sleep 0.05; i=$((i + 1)); done
SCRIPT
chmod +x "$SCRATCH/slow_comspec.sh"
fame_door() { db_typical "$1" && printf 'Hall of fame\r\n' >"$1/JUMPKING.SCR"; }
dir=$(door fame_door)
(cd "$dir" && COMSPEC="$SCRATCH/slow_comspec.sh" SLOW_MARK="$dir" exec "$JKSYSOP" -q </dev/null >"$dir.out" 2>"$dir.err") &
pid=$!
for _ in $(seq 1 200); do
  [ -e "$dir.started" ] && break
  sleep 0.05
done
[ -e "$dir.started" ] || fail "SIGTERM: the merge did not start"
kill -TERM "$pid"
touch "$dir.go"
wait "$pid"
STATUS=$?
expect_status 143 "SIGTERM"
check "SIGTERM" "$dir.out" "door=$dir" result=interrupted step=scoreboard signal=TERM found=3 deleted=1 \
  renumbered=1 in_play=2 index=written
grep -qx "jksysop: interrupted by SIGTERM; .*" "$dir.err" || fail "SIGTERM: standard error $(cat "$dir.err")"

finish
