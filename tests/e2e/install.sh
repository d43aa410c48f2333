# cmake --install puts the program and its manual page under the prefix.
source "$(dirname "$0")/lib.sh"

build=$(dirname "$JKSYSOP")
cmake --install "$build" --prefix "$SCRATCH/prefix" >/dev/null || fail "cmake --install"
[ -x "$SCRATCH/prefix/bin/jksysop" ] || fail "bin/jksysop installed"
page="$SCRATCH/prefix/share/man/man1/jksysop.1"
[ -f "$page" ] || fail "share/man/man1/jksysop.1 installed"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES "SEE ALSO"; do
  grep -q "^\.SH \"\?$section\"\?$" "$page" || fail "manual page section $section"
done
"$SCRATCH/prefix/bin/jksysop" --version | grep -q "^jksysop " || fail "installed program runs"
if command -v man >/dev/null; then
  man -l "$page" 2>/dev/null | grep -q "nightly maintenance" || fail "man -l shows the page"
fi

# The page is clean for both formatters (mandoc comes with scripts/install-deps.sh).
if command -v mandoc >/dev/null; then
  lint=$(mandoc -Tlint "$page" 2>&1)
  [ -z "$lint" ] || fail "mandoc -Tlint: $lint"
fi
if command -v man >/dev/null; then
  warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man --warnings: $warnings"
fi
# Every option of --help is in the manual.
for option in $("$SCRATCH/prefix/bin/jksysop" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u); do
  grep -qF -- "${option//-/\\-}" "$page" || fail "manual page lacks $option"
done

finish
