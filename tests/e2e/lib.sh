# Shared helpers for the end-to-end tests. Each test script is run by CTest as
#   bash tests/e2e/<name>.sh <path of the built jksysop>
# with JK_TESTS set to the tests/ directory.
set -u
JKSYSOP=${1:?path of jksysop}
JK_TESTS=${JK_TESTS:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
SCRATCH=$(mktemp -d)
trap 'chmod -R u+w "$SCRATCH" 2>/dev/null; rm -rf "$SCRATCH"' EXIT
FAILURES=0
# The clock that the bulletins show, pinned for byte-for-byte comparison.
export JKSYSOP_FIXED_CLOCK="12-22-2026 21:05"
unset COMSPEC NO_COLOR

fail() {
  echo "FAIL: $*" >&2
  FAILURES=$((FAILURES + 1))
}

# door NAME: copies tests/doors/NAME/before into a fresh directory, prints it.
door() {
  local dir="$SCRATCH/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp -a "$JK_TESTS/doors/$1/before/." "$dir/"
  echo "$dir"
}

# run_in DIR [ARGS...]: runs jksysop in DIR, transcript to DIR.out (outside the
# door), standard error to DIR.err; sets STATUS.
run_in() {
  local dir=$1
  shift
  (cd "$dir" && "$JKSYSOP" "$@" </dev/null >"$dir.out" 2>"$dir.err")
  STATUS=$?
}

expect_status() {
  [ "$STATUS" -eq "$1" ] || fail "exit status $STATUS, expected $1 ($2)"
}

# expect_tree DIR EXPECTED: the two trees hold the same names and bytes.
expect_tree() {
  if ! diff -r "$2" "$1" >/dev/null 2>&1; then
    fail "directory $1 differs from $2:"
    diff -r "$2" "$1" | head -n 20 >&2
  fi
}

# expect_after NAME DIR: DIR matches tests/doors/NAME/after.
expect_after() { expect_tree "$2" "$JK_TESTS/doors/$1/after"; }

# expect_transcript DIR TEXT: the transcript holds the text (a fixed string).
expect_transcript() {
  grep -qF -- "$2" "$1.out" || fail "transcript lacks '$2'"
}

finish() {
  if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed" >&2
    exit 1
  fi
  exit 0
}

# expect_games_and_index NAME DIR: the Game files (JUMPKING.nnn, any case) and
# the Index file of DIR have the names and bytes of those in
# tests/doors/NAME/after; other files (the bulletins) are not compared.
expect_games_and_index() {
  local want="$JK_TESTS/doors/$1/after" got=$2 pattern='^jumpking\.([0-9]{3}|ndx)$' f
  local names_want names_got
  names_want=$(ls -A "$want" | grep -iE "$pattern" | sort | tr '\n' ' ')
  names_got=$(ls -A "$got" | grep -iE "$pattern" | sort | tr '\n' ' ')
  [ "$names_want" = "$names_got" ] || fail "Game and Index files in $got: $names_got; expected $names_want"
  for f in $names_want; do
    cmp -s "$want/$f" "$got/$f" || fail "$f differs from $want/$f"
  done
}
