# cmake --install puts the program and its manual page under the prefix.
source "$(dirname "$0")/lib.sh"

build=$(dirname "$JKSYSOP")
cmake --install "$build" --prefix "$SCRATCH/prefix" >/dev/null || fail "cmake --install"
[ -x "$SCRATCH/prefix/bin/jksysop" ] || fail "bin/jksysop installed"
page="$SCRATCH/prefix/share/man/man1/jksysop.1"
[ -f "$page" ] || fail "share/man/man1/jksysop.1 installed"
for section in NAME SYNOPSIS DESCRIPTION FILES ENVIRONMENT "EXIT STATUS" EXAMPLES; do
  grep -q "^\.SH \"\?$section\"\?$" "$page" || fail "manual page section $section"
done
"$SCRATCH/prefix/bin/jksysop" --version | grep -q "^jksysop " || fail "installed program runs"
if command -v man >/dev/null; then
  man -l "$page" 2>/dev/null | grep -q "nightly maintenance" || fail "man -l shows the page"
fi

finish
