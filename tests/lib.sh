# Shared helpers for the end-to-end tests, on every host. CTest runs a script as
#   bash tests/e2e/<name>.sh <path of jksysop>                        (HOST=posix)
#   bash tests/e2e/<name>.sh <path of jksysop.exe> <path of wine64>   (HOST=windows)
# with JK_TESTS set to the tests/ directory. A script that holds the line
#   # Hosts: posix windows
# is registered for both (e2e.<name> and windows.<name>); any other only for
# the host it is written for. What differs by host is guarded with on_windows.
set -u
JKSYSOP=$(realpath "${1:?path of jksysop}") # run from inside each door directory
WINE=${2:-}
HOST=posix
[ -n "$WINE" ] && HOST=windows
JK_TESTS=${JK_TESTS:-$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)}
SCRATCH=$(mktemp -d)
FAILURES=0
# The clock that the bulletins show, pinned for byte-for-byte comparison.
export JKSYSOP_FIXED_CLOCK="12-22-2026 21:05"
unset COMSPEC NO_COLOR
source "$JK_TESTS/make_door.sh"

# Cleanup runs once, at the end and also when CTest stops the script on a
# timeout (TERM) or it is interrupted: nothing a test started may outlive it.
CLEANUP=()
at_exit() { CLEANUP+=("$1"); }
cleanup() {
  local action
  trap - EXIT TERM INT HUP
  for action in "${CLEANUP[@]}"; do eval "$action" 2>/dev/null; done
  chmod -R u+w "$SCRATCH" 2>/dev/null
  rm -rf "$SCRATCH"
}
trap cleanup EXIT
trap 'cleanup; exit 143' TERM
trap 'cleanup; exit 130' INT
trap 'cleanup; exit 129' HUP

on_windows() { [ "$HOST" = windows ]; }

if on_windows; then
  export WINEDEBUG=-all
  if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX="$SCRATCH/wineprefix"
    "$WINE" wineboot -i >/dev/null 2>&1
  fi
fi

fail() {
  echo "FAIL: $*" >&2
  FAILURES=$((FAILURES + 1))
}

finish() {
  if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed" >&2
    exit 1
  fi
  exit 0
}

# door BUILD: a fresh directory $SCRATCH/BUILD that the script's function BUILD
# fills with the door's files; prints it.
door() {
  local dir="$SCRATCH/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  "$1" "$dir"
  echo "$dir"
}

# snapshot DIR: a copy of DIR as it is now, for checking that a run left it so.
snapshot() {
  rm -rf "$1.before"
  cp -a "$1" "$1.before"
  echo "$1.before"
}

# expected BUILD [OLD=NEW...]: the door a complete run should leave: what BUILD
# makes, with the file OLD renamed to NEW (deleted for a NEW of -), and the
# run's outputs (bulletins, Index) from tests/doors/BUILD laid over it. Prints
# its directory.
expected() {
  local build=$1 want="$SCRATCH/$1.want" change
  shift
  rm -rf "$want"
  mkdir -p "$want"
  "$build" "$want"
  for change in "$@"; do
    if [ "${change#*=}" = - ]; then
      rm -f "$want/${change%%=*}"
    else
      mv "$want/${change%%=*}" "$want/${change#*=}"
    fi
  done
  [ -d "$JK_TESTS/doors/$build" ] && cp -a "$JK_TESTS/doors/$build/." "$want/"
  echo "$want"
}

# copied WANT BULLETIN...: WANT as the bulletin merge leaves it on this host.
# The program's own merge and COMMAND.COM's COPY read the hall-of-fame text up
# to its first Ctrl-Z; Windows' COPY then ends the joined file with one Ctrl-Z.
copied() {
  local want=$1 bulletin
  shift
  if on_windows; then
    for bulletin in "$@"; do printf '\032' >>"$want/$bulletin"; done
  fi
  echo "$want"
}

# run_in DIR [ARGS...]: runs jksysop in DIR (jksysop.exe under wine on
# Windows), transcript to DIR.out (outside the door), standard error to
# DIR.err; sets STATUS. Under wine COMSPEC is wine's own cmd.exe (its setting
# wins over the Unix environment), so the bulletin merge is a real COPY.
run_in() {
  local dir=$1
  shift
  (cd "$dir" && jksysop "$@" </dev/null >"$dir.out" 2>"$dir.err")
  STATUS=$?
  LAST_RUN=$dir
}

# start_in_tmux [-s COLUMNSxROWS] [-t TERM] [-e] DIR [ARGS...]: starts jksysop
# ARGS in DIR in a fresh terminal (tmux, 80 x 25 and TERM=xterm-256color
# unless given; on Windows wine's console in it) on a tmux server of its own,
# TMUX_SOCKET, so that no run waits on another's and keys can be sent to it
# (tmux -L "$TMUX_SOCKET" send-keys -t 0 ...). With -e the run's standard
# error goes to DIR.err rather than to the terminal. The exit status goes to
# DIR.done, the run's seconds to DIR.time. The shell around the run survives
# a Ctrl-C that stops it (a trap, not an ignore: jksysop gets SIGINT's default
# and puts its own handler in). The terminal then waits for the capture, for
# 20 seconds at most, and a watchdog ends the server after 120 seconds, so
# that nothing is left running even if the test itself is killed; the
# cleanup stops every server, on a timeout too.
TMUX_SOCKETS=()
at_exit 'for s in "${TMUX_SOCKETS[@]}"; do tmux -L "$s" kill-server; done'
start_in_tmux() {
  local size=80x25 term=xterm-256color errors="" dir program arguments=""
  while :; do
    case $1 in
    -s) size=$2 && shift 2 ;;
    -t) term=$2 && shift 2 ;;
    -e) errors=1 && shift ;;
    *) break ;;
    esac
  done
  dir=$1
  shift
  export TMUX_TMPDIR="$SCRATCH"
  echo "set -g status off" >"$SCRATCH/tmux.conf"
  rm -f "$dir.done" "$dir.err" "$dir.time"
  TMUX_SOCKET="jk$$-${#TMUX_SOCKETS[@]}"
  TMUX_SOCKETS+=("$TMUX_SOCKET")
  [ $# -gt 0 ] && arguments=$(printf " %q" "$@")
  program="'$JKSYSOP'$arguments"
  on_windows && program="WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all '$WINE' '$JKSYSOP'$arguments"
  [ -n "$errors" ] && program+=" 2>'$dir.err'"
  cat >"$dir.run" <<RUN
trap true INT
(trap 'kill \$pause; exit' TERM; sleep 120 & pause=\$!; wait \$pause; tmux kill-server) >/dev/null 2>&1 &
watchdog=\$!
cd '$dir' || exit
start=\$(date +%s.%N)
TERM='$term' JKSYSOP_FIXED_CLOCK='$JKSYSOP_FIXED_CLOCK' $program
status=\$?
awk -v s="\$start" -v e="\$(date +%s.%N)" 'BEGIN { print e - s }' >'$dir.time'
echo \$status >'$dir.done'
timeout 20 tmux wait-for captured
kill \$watchdog
RUN
  tmux -L "$TMUX_SOCKET" -f "$SCRATCH/tmux.conf" new-session -d -x "${size%x*}" -y "${size#*x}" \
    "bash '$dir.run'" || fail "tmux could not start"
}

# wait_in_tmux DIR: waits for the run that start_in_tmux started in DIR to end,
# for 90 seconds at most, and captures the screen: DIR.pane, DIR.pane-colour
# with the colours' escape sequences, DIR.pane-joined with each row that
# wrapped joined to the next; sets CURSOR (row,column from 0) and
# CURSOR_SHOWN (1 or 0), then ends the terminal.
wait_in_tmux() {
  local dir=$1
  for _ in $(seq 1 900); do
    [ -s "$dir.done" ] && break
    sleep 0.1
  done
  [ -s "$dir.done" ] || fail "jksysop did not end in the terminal ($dir)"
  sleep 0.3
  tmux -L "$TMUX_SOCKET" capture-pane -p -t 0 >"$dir.pane"
  tmux -L "$TMUX_SOCKET" capture-pane -p -e -t 0 >"$dir.pane-colour"
  tmux -L "$TMUX_SOCKET" capture-pane -p -J -t 0 >"$dir.pane-joined"
  CURSOR=$(tmux -L "$TMUX_SOCKET" display-message -p -t 0 '#{cursor_y},#{cursor_x}')
  CURSOR_SHOWN=$(tmux -L "$TMUX_SOCKET" display-message -p -t 0 '#{cursor_flag}')
  tmux -L "$TMUX_SOCKET" wait-for -S captured
  tmux -L "$TMUX_SOCKET" kill-server 2>/dev/null
}

# run_in_tmux DIR [ARGS...]: jksysop ARGS in DIR in a fresh 80 x 25 terminal,
# started and waited for (start_in_tmux, wait_in_tmux).
run_in_tmux() {
  start_in_tmux "$@"
  wait_in_tmux "$1"
}

# wine_in DIR COMMAND...: a Windows command (attrib, cmd) in DIR.
wine_in() {
  local dir=$1
  shift
  (cd "$dir" && "$WINE" "$@" </dev/null >/dev/null 2>&1)
}

# attributes_of DIR NAME: the attribute letters that wine's attrib shows.
attributes_of() {
  (cd "$1" && "$WINE" attrib "$2" 2>/dev/null) | cut -c1-10 | tr -d ' '
}

# make_read_only DIR NAME: the host's own read-only mark (attrib +r on Windows).
make_read_only() {
  if on_windows; then
    wine_in "$1" attrib +r "$2"
  else
    chmod a-w "$1/$2"
  fi
}

# A wrong status shows what the last run_in run wrote on standard error.
expect_status() {
  [ "$STATUS" -eq "$1" ] && return
  fail "exit status $STATUS, expected $1 ($2)"
  [ -n "${LAST_RUN:-}" ] && [ -f "$LAST_RUN.err" ] && head -n 5 "$LAST_RUN.err" >&2
  return 0
}

# expect_tree DIR EXPECTED: the two trees hold the same names and bytes.
expect_tree() {
  if ! diff -r "$2" "$1" >/dev/null 2>&1; then
    fail "directory $1 differs from $2:"
    diff -r "$2" "$1" | head -n 20 >&2
  fi
}

# expect_games_and_index DIR EXPECTED: the Game files (JUMPKING.nnn, any case)
# and the Index file of DIR have the names and bytes of those in EXPECTED;
# other files (the bulletins) are not compared.
expect_games_and_index() {
  local got=$1 want=$2 pattern='^jumpking\.([0-9]{3}|ndx)$' f
  local names_want names_got
  names_want=$(ls -A "$want" | grep -iE "$pattern" | sort | tr '\n' ' ')
  names_got=$(ls -A "$got" | grep -iE "$pattern" | sort | tr '\n' ' ')
  [ "$names_want" = "$names_got" ] || fail "Game and Index files in $got: $names_got; expected $names_want"
  for f in $names_want; do
    cmp -s "$want/$f" "$got/$f" || fail "$f differs from $want/$f"
  done
}

# expect_transcript DIR TEXT: the transcript holds the text (a fixed string).
expect_transcript() {
  grep -qF -- "$2" "$1.out" || fail "transcript lacks '$2'"
}

# expect_console DIR TEXT: the transcript holds TEXT, line ends included.
expect_console() {
  local transcript
  # A Windows transcript into a file ends its lines with CR LF.
  transcript=$(tr -d '\r' <"$1.out")
  [[ $transcript == *"$2"* ]] || fail "transcript lacks the lines: $2"
}

# jksysop ARGS...: the program itself, under wine on Windows, in the current
# directory.
jksysop() {
  if on_windows; then
    "$WINE" "$JKSYSOP" "$@"
  else
    "$JKSYSOP" "$@"
  fi
}
