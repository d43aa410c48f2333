# Makes door directories for the end-to-end tests (sourced by a test script).

# make_config FILE PLAIN ANSI [MAXIMUM]: a Config file of 32 items.
make_config() {
  local file=$1 plain=$2 ansi=$3 maximum=${4:-20} i
  {
    printf 'Sysop Name\r\nTest Board BBS\r\nDOOR.SYS\r\nC:\\BBS\\NODE1\r\n%s\r\n%s\r\n%s\r\n' \
      "$maximum" "$plain" "$ansi"
    for i in $(seq 1 25); do printf 'Door line %s\r\n' "$i"; done
  } >"$file"
}

# make_game FILE PLAYER1 PLAYER2 STATUS MOVES: a Game file as the door writes
# it; status 4 is a finished game.
make_game() {
  local file=$1 r
  {
    printf '%s\r\n%s\r\n%s,2,7,7,%s\r\n' "$2" "$3" "$4" "$5"
    printf 'Last move by %s, "corner" open\r\nYour move!\r\nITEM\r\n' "$2"
    for r in 1 2 3 4 5 6 7 8; do printf '0,1,0,1,0,-1,0,-1\r\n'; done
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
