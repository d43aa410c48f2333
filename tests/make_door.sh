# Makes door directories for the end-to-end tests (sourced by a test script).
# Every file is code page 437 text with CR LF line ends, as the door writes it.

# make_config FILE PLAIN ANSI [MAXIMUM [BOARD [DOOR_LINES]]]: a Config file of
# 7 items and DOOR_LINES door lines (25 make the full 32 items; fewer make a
# short Config file). BOARD is the board name the bulletins and screens show.
make_config() {
  local file=$1 plain=$2 ansi=$3 maximum=${4:-20} board=${5-Test Board BBS} lines=${6:-25} i
  {
    printf 'Sysop Name\r\n%s\r\nDOOR.SYS\r\nC:\\BBS\\NODE1\r\n%s\r\n%s\r\n%s\r\n' \
      "$board" "$maximum" "$plain" "$ansi"
    for ((i = 1; i <= lines; i++)); do printf 'Door line %s\r\n' "$i"; done
  } >"$file"
}

# make_game FILE PLAYER1 PLAYER2 STATUS MOVES [BOARD_NUMBERS]: a Game file as
# the door writes it; status 4 is a finished game (4.0 is one too). The board
# has 64 numbers; a BOARD_NUMBERS of 63 makes a Game file cut short in its
# last row.
make_game() {
  local file=$1 numbers=${6:-64} n row=""
  {
    printf '%s\r\n%s\r\n%s,2,7,7,%s\r\n' "$2" "$3" "$4" "$5"
    printf 'Last move by %s, "corner" open\r\nYour move!\r\nITEM\r\n' "$2"
    for ((n = 0; n < numbers; n++)); do
      row+=$((n % 2 == 0 ? 0 : (n % 8 < 4 ? 1 : -1)))
      if ((n % 8 == 7 || n == numbers - 1)); then
        printf '%s\r\n' "$row"
        row=""
      else
        row+=,
      fi
    done
  } >"$file"
}

# make_games DIR COUNT: Game files 1 to COUNT with gaps at every seventh
# number, every fifth game finished; each names its number.
make_games() {
  local dir=$1 count=$2 n status
  for n in $(seq 1 "$count"); do
    [ $((n % 7)) -eq 0 ] && continue
    status=$((n % 3))
    [ $((n % 5)) -eq 0 ] && status=4
    make_game "$dir/$(printf 'JUMPKING.%03d' "$n")" "Player $n" "Rival $n" "$status" "$n"
  done
}

# make_index FILE LINE...: an Index file (a stale one, as yesterday's run left
# it) of exactly these lines.
make_index() {
  local file=$1
  shift
  printf '%s\r\n' "$@" >"$file"
}

# make_old_bulletin FILE: yesterday's bulletin, longer than anything a run
# writes, so that a bulletin not cut to its new length shows.
make_old_bulletin() {
  local i
  for ((i = 0; i < 200; i++)); do
    printf "Yesterday's bulletin, longer than anything written today.\r\n"
  done >"$1"
}

# db_gaps DIR: 12 Game files with gaps and finished games (5 and 10), the hall
# of fame, both bulletins (the plain one old) in a directory of their own.
db_gaps() {
  mkdir -p "$1/BULL"
  make_config "$1/JUMPKING.CFG" 'BULL\BLT5' 'BULL\BLT5.ANS'
  make_games "$1" 12
  printf 'Hall of fame\r\n' >"$1/JUMPKING.SCR"
  printf 'old\r\n' >"$1/JUMPKING.NDX"
  printf 'old\r\n' >"$1/BULL/BLT5"
}

# scoreboard_merge DIR: the door of the merged bulletins in tests/doors/scoreboard_merge.
# Games 1, 3, 5 and 6 kept (2 finished) become 1 to 4: a waiting game, an
# unknown status with an empty marker, names of 29 characters. JUMPKING.SCR is
# appended up to its Ctrl-Z to both bulletins, which live in a subdirectory
# named with a backslash; the old plain bulletin is longer than the new one.
scoreboard_merge() {
  make_config "$1/JUMPKING.CFG" 'BULL\BLT5' 'BULL\BLT5.ANS' 6 "The Checkered Flag BBS"
  make_game "$1/JUMPKING.001" "Ann Example" "Bob Sample" 1 12
  make_game "$1/JUMPKING.002" "Finished Fred" "Over Olga" 4 80
  make_game "$1/JUMPKING.003" "Carol Waiting" "**" 0 0
  make_game "$1/JUMPKING.005" Dave "Eve Longername" 3 123
  make_game "$1/JUMPKING.006" "Maximilian Ebenezer Quartermn" "Bartholomew Fitzgerald-Ramsey" 2 7
  make_index "$1/JUMPKING.NDX" ' 9 ' '"stale","index","PL1"," 1"'
  cp "$JK_TESTS/doors/hall_of_fame_ctrl_z.SCR" "$1/JUMPKING.SCR"
  mkdir "$1/BULL"
  make_old_bulletin "$1/BULL/BLT5"
}

# Doors that several scripts run, with their outputs kept in tests/doors/<name>.

# stale_index FILE: the Index file as an earlier night left it.
stale_index() {
  make_index "$1" ' 4 ' '"Karen Whitfield","Doug Mercer","PL1"," 12"' \
    '"Lena Brandt","Old Pete","PL2"," 55"' '"Sam Okafor","**","---"," 0"' '"Stale","Game","PL1"," 3"'
}

# 002 finished (status 4.0); 004, waiting for a second player, becomes 002;
# 030 lies above the setting.
db_typical() {
  make_config "$1/JUMPKING.CFG" BLT5.TXT BLT5.ANS 20 "The Rusty Anchor BBS"
  make_game "$1/JUMPKING.001" "Karen Whitfield" "Doug Mercer" 1 14
  make_game "$1/JUMPKING.002" "Lena Brandt" "Old Pete" 4.0 57
  make_game "$1/JUMPKING.004" '"Hughes, Tom"' "**" 3 0
  make_game "$1/JUMPKING.030" Beyond Range 4 9
  stale_index "$1/JUMPKING.NDX"
}

# No game up to the setting of 5 (game 7 lies above it).
db_no_games() {
  make_config "$1/JUMPKING.CFG" BLT5.TXT BLT5.ANS 5 "The Rusty Anchor BBS"
  make_game "$1/JUMPKING.007" "Karen Whitfield" "Doug Mercer" 1 14
  stale_index "$1/JUMPKING.NDX"
  printf 'yesterday\r\n' >"$1/BLT5.TXT"
  printf 'yesterday\r\n' >"$1/BLT5.ANS"
}
