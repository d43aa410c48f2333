# Helpers for the Windows end-to-end tests: the same door directories and
# checks as tests/e2e, with jksysop.exe run under wine. Each script is run as
#   bash tests/windows/<name>.sh <path of jksysop.exe> <path of wine64>
# WINEPREFIX may name a prepared prefix; otherwise a scratch one is made.
WINE=${2:?path of wine64}
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh" "$1"
JKSYSOP=$(realpath "$JKSYSOP")  # run from inside each door directory
export WINEDEBUG=-all
if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX="$SCRATCH/wineprefix"
  "$WINE" wineboot -i >/dev/null 2>&1
fi

# run_in DIR [ARGS...]: runs jksysop.exe in DIR under wine, transcript to
# DIR.out, standard error to DIR.err; sets STATUS. COMSPEC is wine's own
# cmd.exe (wine's setting wins over the Unix environment), so the bulletin
# merge is a real COPY.
run_in() {
  local dir=$1
  shift
  (cd "$dir" && "$WINE" "$JKSYSOP" "$@" </dev/null >"$dir.out" 2>"$dir.err")
  STATUS=$?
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

# copied_after NAME BULLETIN...: tests/doors/NAME/after as a real COPY leaves
# it: COPY reads the hall-of-fame text up to its first Ctrl-Z, as the program's
# own merge does, and ends the joined file with one Ctrl-Z. Prints the copy.
copied_after() {
  local name=$1 copy="$SCRATCH/$1.copied" bulletin
  shift
  rm -rf "$copy"
  cp -a "$JK_TESTS/doors/$name/after" "$copy"
  for bulletin in "$@"; do printf '\032' >>"$copy/$bulletin"; done
  echo "$copy"
}
