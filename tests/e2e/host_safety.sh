# What keeps the door's files safe on a POSIX host: one run at a time in the
# door directory, no open that waits on a FIFO, an Index replacement that no
# planted link redirects and that keeps the old file's owner, group and mode,
# links planted by another account refused to a root run wherever it meets
# them (what it reads, writes, archives or changes to), Game files that are
# links taken as the links themselves, closed standard
# descriptors that take no file's place, and a drive root that ".." cannot
# climb out of.
source "$(dirname "$0")/lib.sh"
source "$JK_TESTS/make_door.sh"

# small_door DIR [PLAIN]: games 1, 2 and 4 in play, 3 finished; the plain
# bulletin at PLAIN.
small_door() {
  rm -rf "$1"
  mkdir -p "$1"
  make_config "$1/JUMPKING.CFG" "${2:-BLT5.TXT}" BLT5.ANS 9
  make_game "$1/JUMPKING.001" Ann Bob 1 12
  make_game "$1/JUMPKING.002" Cy Di 2 7
  make_game "$1/JUMPKING.003" Ed Flo 4 30
  make_game "$1/JUMPKING.004" Gus Hal 0 3
  printf 'Hall of fame\r\n' >"$1/JUMPKING.SCR"
}

# index_count DIR: the number of games the Index lists.
index_count() { tr -d '\r ' <"$1/JUMPKING.NDX" | head -n 1; }

# Three games survive the small door's run.
expect_index() {
  [ "$(index_count "$1")" = 3 ] || fail "$2: Index lists '$(index_count "$1")', not 3"
}

# A run ended at once: at most a few seconds, stopped by timeout otherwise.
run_limited() {
  local dir=$1
  shift
  (cd "$dir" && timeout 10 "$JKSYSOP" "$@" </dev/null >"$dir.out" 2>"$dir.err")
  STATUS=$?
  [ "$STATUS" -eq 124 ] && fail "the run in $dir waited"
}

# --- Another run holds the door directory: 70 at once, nothing touched. ---
dir="$SCRATCH/held"
small_door "$dir"
cp -a "$dir" "$SCRATCH/held.before"
exec 8<"$dir"
flock -n 8 || fail "could not take the door's lock for the test"
run_limited "$dir"
expect_status 70 "a run while another holds the door"
grep -qE '^jksysop: error 70 .*: another jksysop run holds the door directory$' "$dir.err" ||
  fail "report line: $(cat "$dir.err")"
expect_tree "$dir" "$SCRATCH/held.before"
exec 8<&-
run_limited "$dir"
expect_status 0 "a run once the other is gone"
expect_index "$dir" "after the lock"

# --- Two runs started together lose no game. ---
template="$SCRATCH/many.template"
mkdir -p "$template"
make_config "$template/JUMPKING.CFG" BLT5.TXT BLT5.ANS 999
make_games "$template" 600
# The bytes of every game in play, in one sorted list.
expected=$(cd "$template" && grep -L '^4,' JUMPKING.[0-9]* | xargs md5sum | cut -d' ' -f1 | sort)
survivors=$(printf '%s\n' "$expected" | wc -l)
for round in $(seq 1 20); do
  dir="$SCRATCH/many"
  rm -rf "$dir"
  cp -a "$template" "$dir"
  (cd "$dir" && exec "$JKSYSOP" </dev/null >/dev/null 2>"$dir.err1") &
  first=$!
  (cd "$dir" && exec "$JKSYSOP" </dev/null >/dev/null 2>"$dir.err2") &
  second=$!
  wait "$first"
  status1=$?
  wait "$second"
  status2=$?
  case "$status1 $status2" in
    "0 0" | "0 70" | "70 0") ;;
    *) fail "round $round: exit statuses $status1 and $status2" ;;
  esac
  got=$(cd "$dir" && ls | grep -E '^JUMPKING\.[0-9]{3}$' | sort | tr '\n' ' ')
  want=$(seq 1 "$survivors" | xargs printf 'JUMPKING.%03d\n' | tr '\n' ' ')
  [ "$got" = "$want" ] || fail "round $round: Game files not numbered 1..$survivors"
  [ "$(cd "$dir" && md5sum JUMPKING.[0-9]* | cut -d' ' -f1 | sort)" = "$expected" ] ||
    fail "round $round: a game was lost or doubled"
  [ "$(index_count "$dir")" = "$survivors" ] || fail "round $round: Index lists $(index_count "$dir")"
  [ "$FAILURES" -ne 0 ] && break
done

# --- A link planted where the Index replacement is written redirects nothing. ---
for aim in outside JUMPKING.001; do
  dir="$SCRATCH/planted"
  small_door "$dir"
  printf 'outside\r\n' >"$SCRATCH/outside"
  case $aim in
    outside) ln -s "$SCRATCH/outside" "$dir/.JUMPKING.NDX.new" ;;
    *) ln -s "$aim" "$dir/.JUMPKING.NDX.new" ;;
  esac
  cp -a "$dir/JUMPKING.001" "$SCRATCH/game.before"
  run_limited "$dir"
  expect_status 0 "a link planted at .JUMPKING.NDX.new to $aim"
  cmp -s "$SCRATCH/outside" <(printf 'outside\r\n') || fail "the file outside was written"
  cmp -s "$dir/JUMPKING.001" "$SCRATCH/game.before" || fail "JUMPKING.001 was written"
  [ -f "$dir/JUMPKING.NDX" ] && [ ! -L "$dir/JUMPKING.NDX" ] || fail "the Index is not a plain file"
  expect_index "$dir" "planted link to $aim"
  [ -L "$dir/.JUMPKING.NDX.new" ] || fail "the planted link itself was removed"
done

# --- An Index that is a link stays one; its target gets the new Index. ---
dir="$SCRATCH/linked"
small_door "$dir"
mkdir -p "$SCRATCH/data"
printf 'old\r\n' >"$SCRATCH/data/index"
ln -s ../data/index "$dir/JUMPKING.NDX"
run_limited "$dir"
expect_status 0 "an Index behind a link"
[ -L "$dir/JUMPKING.NDX" ] || fail "the Index link was replaced"
expect_index "$dir" "Index behind a link"
[ "$(ls -A "$SCRATCH/data")" = index ] || fail "beside the Index's target: $(ls -A "$SCRATCH/data")"

# --- With descriptors 0 to 2 closed, no screen text lands in a file. ---
small_door "$SCRATCH/open"
run_limited "$SCRATCH/open"
small_door "$SCRATCH/closed"
(cd "$SCRATCH/closed" && timeout 10 "$JKSYSOP" 0<&- 1>&- 2>&-)
STATUS=$?
expect_status 0 "a run with the standard descriptors closed"
for f in JUMPKING.NDX BLT5.TXT BLT5.ANS; do
  cmp -s "$SCRATCH/open/$f" "$SCRATCH/closed/$f" || fail "$f differs with the descriptors closed"
done

# --- FIFOs: no open waits; 75 and no Game file changed. ---
# snapshot DIR: every entry's name and type, and the bytes of the files.
snapshot() {
  (cd "$1" && for f in * .[!.]*; do
    [ -e "$f" ] || [ -L "$f" ] || continue
    if [ -f "$f" ] && [ ! -L "$f" ]; then echo "$f $(md5sum <"$f")"; else echo "$f $(stat -c %F "$f")"; fi
  done)
}
# game_bytes DIR [PATTERN]: the sorted checksums of the regular Game files
# (those whose status line matches PATTERN only).
game_bytes() {
  (cd "$1" && for f in JUMPKING.[0-9][0-9][0-9]; do
    [ -f "$f" ] && [ ! -L "$f" ] && sed -n 3p "$f" | grep -q "${2:-}" && md5sum <"$f"
  done | sort)
}
# The purge of a finished game goes before the bulletins are written: the
# games in play keep their bytes whatever stops the run later.
fifo_case() {
  local what=$1 name=$2 plain=${3:-BLT5.TXT} dir="$SCRATCH/fifo"
  small_door "$dir" "$plain"
  rm -f "$dir/$name"
  mkfifo "$dir/$name"
  local before playing
  before=$(snapshot "$dir")
  playing=$(game_bytes "$dir" '^[0-3],')
  run_limited "$dir"
  expect_status 75 "$what as a FIFO"
  grep -q '^jksysop: error 75 ' "$dir.err" || fail "$what: report line: $(cat "$dir.err")"
  [ -p "$dir/$name" ] || fail "$what: the FIFO is gone"
  # A FIFO read before the purge stops the run before anything is changed.
  if [ "$name" = JUMPKING.002 ] || [ "$name" = JUMPKING.CFG ]; then
    [ "$(snapshot "$dir")" = "$before" ] || fail "$what: the door changed"
  else
    [ "$(game_bytes "$dir")" = "$playing" ] || fail "$what: a game in play changed"
  fi
}
fifo_case "a Game file" JUMPKING.002
fifo_case "the hall of fame" JUMPKING.SCR
fifo_case "a bulletin" BLT5.TXT
fifo_case "the Config file" JUMPKING.CFG

# --- ".." at the root of a drive stays at its root. ---
mkdir -p "$SCRATCH/bbs"
dir="$SCRATCH/drive"
small_door "$dir" 'C:\..\outside.txt'
JKSYSOP_DRIVE_C="$SCRATCH/bbs" run_limited "$dir"
expect_status 0 "a bulletin at C:\\..\\outside.txt"
[ -f "$SCRATCH/bbs/outside.txt" ] || fail "no bulletin at the root of drive C:"
[ -e "$SCRATCH/outside.txt" ] && fail "the bulletin climbed out of drive C:"

# --- A root run over another account's files. ---
if [ "$(id -u)" -ne 0 ] || ! id nobody >/dev/null 2>&1; then
  echo "skipped: the runs over another account's files need root and the account nobody"
  finish
fi

# The new Index keeps the old one's owner and mode.
dir="$SCRATCH/owned"
small_door "$dir"
printf 'old\r\n' >"$dir/JUMPKING.NDX"
chown -R nobody:nogroup "$dir"
chmod 640 "$dir/JUMPKING.NDX"
run_limited "$dir"
expect_status 0 "a root run in another account's door"
[ "$(stat -c %U:%G:%a "$dir/JUMPKING.NDX")" = nobody:nogroup:640 ] ||
  fail "the Index is now $(stat -c %U:%G:%a "$dir/JUMPKING.NDX")"
expect_index "$dir" "another account's door"

# A link planted by another account in root's directory is not followed.
for link in BLT5.TXT JUMPKING.NDX; do
  dir="$SCRATCH/foreign"
  small_door "$dir"
  printf 'kept\r\n' >"$SCRATCH/victim"
  ln -s "$SCRATCH/victim" "$dir/$link"
  chown -h nobody "$dir/$link"
  run_limited "$dir"
  expect_status 70 "$link a link owned by nobody"
  grep -q 'symbolic link owned by another account' "$dir.err" ||
    fail "$link: report line: $(cat "$dir.err")"
  cmp -s "$SCRATCH/victim" <(printf 'kept\r\n') || fail "$link: the link's target was written"
  # Made by the directory's owner, the same link is followed.
  chown nobody "$dir"
  run_limited "$dir"
  expect_status 0 "$link a link owned by the directory's owner"
done

# A link another account planted where the run reads, in a door directory it
# can write: 70, and the root-only file behind it is published nowhere.
# The secret reads as a game, so that followed it would show in the bulletins.
make_game "$SCRATCH/secret" SECRET-ROOT-ONLY SECRET-TOO 1 5
chmod 600 "$SCRATCH/secret"
for mode in 1777 0777; do
  for link in JUMPKING.SCR JUMPKING.002 JUMPKING.CFG; do
    dir="$SCRATCH/planted-read"
    small_door "$dir"
    rm -f "$dir/$link"
    ln -s "$SCRATCH/secret" "$dir/$link"
    chown -h nobody "$dir/$link"
    chmod "$mode" "$dir"
    before=$(snapshot "$dir")
    run_limited "$dir"
    expect_status 70 "$link a link of nobody's in a door of mode $mode"
    grep -q "^jksysop: error 70 .*symbolic link owned by another account" "$dir.err" ||
      fail "$link: report line: $(cat "$dir.err")"
    grep -rq SECRET "$dir" "$dir.out" "$dir.err" && fail "$link: the secret reached the door's files"
    [ -L "$dir/$link" ] || fail "$link: the planted link is gone"
    # The Config file and a Game file are read before anything changes.
    if [ "$link" != JUMPKING.SCR ]; then
      [ "$(snapshot "$dir")" = "$before" ] || fail "$link: the door changed"
    fi
  done
done

# --archive=DIR where DIR is another account's link: 70 before any game moves.
dir="$SCRATCH/foreign-archive"
small_door "$dir"
mkdir -p "$SCRATCH/elsewhere"
ln -s "$SCRATCH/elsewhere" "$SCRATCH/archive-link"
chown -h nobody "$SCRATCH/archive-link"
before=$(snapshot "$dir")
run_limited "$dir" "--archive=$SCRATCH/archive-link"
expect_status 70 "an archive directory behind nobody's link"
grep -q "^jksysop: error 70 .*symbolic link owned by another account" "$dir.err" ||
  fail "archive: report line: $(cat "$dir.err")"
[ "$(snapshot "$dir")" = "$before" ] || fail "archive: the door changed"
[ -z "$(ls -A "$SCRATCH/elsewhere")" ] || fail "archive: games moved: $(ls -A "$SCRATCH/elsewhere")"

# -C through another account's link: 70, and nothing looked at.
dir="$SCRATCH/foreign-door"
small_door "$dir"
ln -s "$dir" "$SCRATCH/door-link"
chown -h nobody "$SCRATCH/door-link"
before=$(snapshot "$dir")
(cd "$SCRATCH" && timeout 10 "$JKSYSOP" -C "$SCRATCH/door-link" </dev/null >"$dir.out" 2>"$dir.err")
STATUS=$?
expect_status 70 "-C through nobody's link"
[ "$(snapshot "$dir")" = "$before" ] || fail "-C: the door changed"

# Game files that are root's own links: read through them, then the finished
# one's link deleted and the kept one's renamed, the files behind them as
# they were; with --archive the finished one's link is what moves.
# linked_door DIR: the small door with games 3 (finished) and 4 behind links.
linked_door() {
  small_door "$1"
  rm -rf "$1.games"
  mkdir -p "$1.games"
  mv "$1/JUMPKING.003" "$1/JUMPKING.004" "$1.games/"
  ln -s "../$(basename "$1").games/JUMPKING.003" "$1/JUMPKING.003"
  ln -s "$1.games/JUMPKING.004" "$1/JUMPKING.004"
  cp -a "$1.games" "$1.games.before"
}
dir="$SCRATCH/linked-games"
linked_door "$dir"
# The dry run gives the real run's answer.
run_limited "$dir" --dry-run
expect_status 0 "a dry run over Game files behind links"
grep -q ' deleted=1 archived=0 renumbered=1 ' "$dir.out" ||
  fail "dry run summary: $(cat "$dir.err")"
run_limited "$dir"
expect_status 0 "Game files behind root's links"
expect_index "$dir" "Game files behind links"
expect_tree "$dir.games" "$dir.games.before"
[ -L "$dir/JUMPKING.003" ] && [ "$(readlink "$dir/JUMPKING.003")" = "$dir.games/JUMPKING.004" ] ||
  fail "the kept game's link was not renamed to JUMPKING.003: $(ls -l "$dir")"
[ -e "$dir/JUMPKING.004" ] || [ -L "$dir/JUMPKING.004" ] && fail "JUMPKING.004 is still there"
[ "$(ls "$dir" | grep -c '^JUMPKING\.00[0-9]$')" = 3 ] || fail "Game files left: $(ls "$dir")"
grep -q Gus "$dir/BLT5.TXT" && ! grep -q Ed "$dir/BLT5.TXT" ||
  fail "the bulletin does not list the linked games as they were: $(cat "$dir/BLT5.TXT")"
# A second night finds the door as the first left it.
run_limited "$dir"
expect_status 0 "the night after"
expect_index "$dir" "the night after"

dir="$SCRATCH/linked-archive"
linked_door "$dir"
mkdir -p "$SCRATCH/linked-archive.arc"
run_limited "$dir" "--archive=$SCRATCH/linked-archive.arc"
expect_status 0 "a finished Game file behind a link, archived"
expect_tree "$dir.games" "$dir.games.before"
moved=$(ls "$SCRATCH/linked-archive.arc")
[ -L "$SCRATCH/linked-archive.arc/$moved" ] &&
  [ "$(readlink "$SCRATCH/linked-archive.arc/$moved")" = "../linked-archive.games/JUMPKING.003" ] ||
  fail "the archive does not hold the link itself: $moved"

# The same across file systems: the link is made again in the archive.
if ! unshare -m --propagation private true 2>/dev/null; then
  echo "skipped: no private mount namespace for a linked game archived to another file system"
else
  dir="$SCRATCH/linked-across"
  linked_door "$dir"
  mkdir -p "$dir.arc"
  unshare -m --propagation private sh -c '
    mount -t tmpfs none "$1.arc" || exit 99
    cd "$1" && timeout 10 "$2" "--archive=$1.arc" </dev/null >"$1.out" 2>"$1.err"
    status=$?
    ls -l "$1.arc" >"$1.listing"
    readlink "$1.arc"/*JUMPKING.003 >"$1.target" || exit 98
    exit $status' sh "$dir" "$JKSYSOP"
  STATUS=$?
  if [ "$STATUS" -eq 99 ]; then
    echo "skipped: tmpfs could not be mounted"
  else
    expect_status 0 "a linked game archived to another file system"
    [ "$(cat "$dir.target")" = "../linked-across.games/JUMPKING.003" ] ||
      fail "across file systems the archive holds: $(cat "$dir.listing")"
    expect_tree "$dir.games" "$dir.games.before"
    expect_index "$dir" "a linked game archived to another file system"
  fi
fi

finish
