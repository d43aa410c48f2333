# Texts from the door's files (the Config file's board name and bulletin paths,
# the Game files' player names) and a Config file's path from the command line
# reach every output as the screens show them: the transcript, the summary line
# of -q, the plan of -n, the error lines and the warnings. Each byte is its
# code page 437 glyph in UTF-8, so that no text can act on a terminal (clear
# it, write its clipboard, reset it) or leave a log that is not UTF-8.
# Hosts: posix windows
source "$(dirname "$0")/lib.sh"

stamp="2026-12-22 21:05:00 jksysop: "

# name|bytes as printf writes them|the glyphs they are shown as. A quoted item
# of a Config or Game file holds any byte but the quote: a CR that follows an
# LF does not end it.
cases=(
  'esc|\e|←'
  'csi|\e[2J|←[2J'
  'osc|\e]52;c;aGk=\a|←]52;c;aGk=•'
  'reset|\ec|←c'
  'bel-bs-del|\a\b\x7f|•◘⌂'
  'lf-cr|\n\r|◙♪'
  'nul|a\0b|a b'
  'c1|\x80\x9b\x9f|Ç¢ƒ'
  'c1-in-utf8|\xc2\x9b2J|┬¢2J'
  'not-utf8|\xc3\x28\xed\xa0\x80\xfe|├(φáÇ■'
  'cp437|K\x94ln \xdb\xb1|Köln █▒'
)

# clean FILE WHAT: FILE is UTF-8 with no control character in it: no C0 byte
# but LF (and the CR before it, where Windows ends a line), no DEL, no C1.
clean() {
  local controls
  if on_windows; then sed 's/\r$//' "$1"; else cat "$1"; fi >"$SCRATCH/clean"
  controls=$(tr -d '\n' <"$SCRATCH/clean" | LC_ALL=C tr -d '\040-\176\200-\377' | od -An -tx1)
  [ -z "${controls// /}" ] || fail "$2: control bytes$controls"
  LC_ALL=C grep -aq $'\xc2[\x80-\x9f]' "$SCRATCH/clean" && fail "$2: a C1 character"
  iconv -f UTF-8 -t UTF-8 "$SCRATCH/clean" >/dev/null 2>&1 || fail "$2: not UTF-8"
}

# has FILE LINE WHAT: FILE holds LINE as a whole line (CR LF or LF).
has() {
  sed 's/\r$//' "$1" | grep -aqxF -- "$2" || fail "$3: no line '$2' in: $(head -c 2000 "$1")"
}

# put TEMPLATE BYTES: TEMPLATE as it is, each @ in it as BYTES (printf's escapes).
put() {
  local rest=$1
  while [[ $rest == *@* ]]; do
    printf '%s' "${rest%%@*}"
    printf "$2"
    rest=${rest#*@}
  done
  printf '%s' "$rest"
}

# hostile_door DIR BYTES PLAIN: a door whose texts all hold BYTES: the board
# name, both bulletin paths (the plain one is PLAIN, @ standing for BYTES) and
# the player names. Game 1 is finished, game 2 in play.
hostile_door() {
  local dir=$1 bytes=$2 n
  mkdir -p "$dir"
  {
    put $'Sysop Name\r\n"B@"\r\nDOOR.SYS\r\nC:\\BBS\\NODE1\r\n20\r\n' "$bytes"
    put "\"$3\""$'\r\n"A@"\r\n' "$bytes"
    for ((n = 1; n <= 25; n++)); do printf 'Door line %s\r\n' "$n"; done
  } >"$dir/JUMPKING.CFG"
  for n in 1 2; do
    make_game "$SCRATCH/game" one two $((n == 1 ? 4 : 1)) 12
    { put $'"1@"\r\n"2@"\r\n' "$bytes" && tail -n +3 "$SCRATCH/game"; } >"$dir/JUMPKING.00$n"
  done
  printf 'Hall of fame\r\n' >"$dir/JUMPKING.SCR"
}

for entry in "${cases[@]}"; do
  IFS='|' read -r name bytes glyphs <<<"$entry"

  # The plan of a dry run, after the transcript of its screens.
  dir="$SCRATCH/$name"
  hostile_door "$dir" "$bytes" 'P@'
  run_in "$dir" -n
  clean "$dir.out" "$name: -n standard output"
  clean "$dir.err" "$name: -n standard error"
  has "$dir.out" "  would delete JUMPKING.001 (1$glyphs and 2$glyphs)" "$name: the plan"
  grep -aqF -- "B$glyphs" "$dir.out" || fail "$name: the board name is not shown"

  # The list of changes and the summary line of a quiet run. The bulletins
  # are written where the host takes the name, otherwise the error line names
  # the path.
  run_in "$dir" -qv
  clean "$dir.out" "$name: -q standard output"
  clean "$dir.err" "$name: -q standard error"
  if [ "$STATUS" -eq 0 ]; then
    has "$dir.out" "wrote the bulletin P$glyphs" "$name: -qv"
    has "$dir.out" "wrote the bulletin A$glyphs" "$name: -qv"
  else
    grep -aq "^jksysop: error $STATUS creating P" "$dir.err" && grep -aqF -- "P$glyphs:" "$dir.err" ||
      fail "$name: -q ended with $STATUS: $(cat "$dir.err")"
  fi

  # An error line, and the plan's last item, for a bulletin in a missing
  # directory.
  dir="$SCRATCH/$name-missing"
  hostile_door "$dir" "$bytes" 'NO@\P@'
  run_in "$dir" -n
  clean "$dir.out" "$name: error run's standard output"
  clean "$dir.err" "$name: error run's standard error"
  [ "$STATUS" -ne 0 ] || fail "$name: a bulletin in a missing directory was written"
  grep -aqF -- "jksysop: error $STATUS creating NO$glyphs\\P$glyphs: " "$dir.err" ||
    fail "$name: error line: $(cat "$dir.err")"
  grep -aqF -- "  would end with error $STATUS creating NO$glyphs\\P$glyphs: " "$dir.out" ||
    fail "$name: the plan's error item"
  if ! on_windows && [ "$name" = csi ]; then
    has "$dir.err" "jksysop: error 76 creating NO←[2J\\P←[2J: No such file or directory" "csi: error line"
  fi

  # The warning of an interpreter that cannot be started names the bulletins
  # (an interpreter refuses a control byte in a path first, with error 64).
  dir="$SCRATCH/$name-unmerged"
  hostile_door "$dir" "$bytes" 'P@'
  if on_windows; then
    exe=$("$WINE" winepath -w "$JKSYSOP" 2>/dev/null | tr -d '\r')
    # Under a loaded wineserver the emulator's cmd.exe now and then starts
    # nothing at all, or says it could not; the program always says
    # something of its own on standard error here (the warning, or error
    # 64), so a run without it is tried again.
    for _ in 1 2 3; do
      (cd "$dir" && "$WINE" cmd /c set 'ComSpec=C:\no\such\SHELL.EXE&&' "$exe" -q </dev/null \
        >"$dir.out" 2>"$dir.err")
      STATUS=$?
      grep -aq '^jksysop: ' "$dir.err" && break
    done
  else
    COMSPEC="$SCRATCH/no/such/SHELL$(printf "$bytes" | tr -d '\0')" run_in "$dir" -q
  fi
  clean "$dir.out" "$name: unmerged run's standard output"
  clean "$dir.err" "$name: unmerged run's standard error"
  grep -aqF -- "P$glyphs" "$dir.err" || fail "$name: the bulletin's path is not told: $(cat "$dir.err")"

  # The Config file's path from the command line (an argument holds no NUL).
  # Windows refuses a control byte in a name (64); wine hands over a byte
  # above 127 of a Unix argument as '?', which is the program's to show.
  [ "$name" = nul ] && continue
  dir="$SCRATCH/$name-elsewhere"
  mkdir -p "$dir"
  run_in "$dir" "C$(printf "$bytes").CFG"
  if on_windows; then
    expect_status 64 "$name: a Config file name that Windows refuses"
  else
    expect_status 52 "$name: a Config file that is not there"
  fi
  clean "$dir.out" "$name: missing Config file's standard output"
  clean "$dir.err" "$name: missing Config file's standard error"
  if ! on_windows || [[ $bytes != *'\x'[89a-f]* ]]; then
    grep -aqF -- "C$glyphs.CFG" "$dir.err" || fail "$name: the Config file's path: $(cat "$dir.err")"
  fi
done

# On a terminal (wine's console on Windows) a quiet run's line shows the bytes
# that would clear the screen, reset the terminal and write its clipboard.
dir="$SCRATCH/terminal"
hostile_door "$dir" '\e[2J\ec\e]52;c;aGk=\a' 'P@'
run_in_tmux "$dir" -qv
glyphs='←[2J←c←]52;c;aGk=•'
if on_windows; then
  # wine's console breaks a long line into rows of its own: the rows are
  # joined here, blanks left out since a row loses its trailing ones.
  line="jksysop: error 64 creating P$glyphs: bad file name for the command interpreter"
  [[ $(tr -d '\n ' <"$dir.pane") == *"${line// /}"* ]] || fail "the terminal: $(cat "$dir.pane")"
else
  has "$dir.pane-joined" "wrote the bulletin P$glyphs" "the terminal"
fi

finish
