# The Debian package that cpack -G DEB makes of this build: lintian finds no
# error and no warning in it (the one override explained in
# packaging/debian/lintian-overrides); it holds the program stripped and linked
# to the shared C++ runtime (a dependency found by dpkg-shlibdeps), the
# manual page compressed, the units naming /usr/bin/jksysop, the README, the
# copyright and the Debian changelog; and the program it holds runs.
# Run by CTest only in a build that a package can hold (scripts/package.sh deb).
source "$(dirname "$0")/../lib.sh"

build=$(dirname "$JKSYSOP")
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || fail "$tool is missing: scripts/install-deps.sh test installs it"
done
[ "$FAILURES" -eq 0 ] || finish

# The package and CPack's staging tree go into the scratch directory.
(cd "$SCRATCH" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$SCRATCH/package" \
  >"$SCRATCH/cpack.log" 2>&1) || fail "cpack -G DEB: $(tail -n 5 "$SCRATCH/cpack.log")"
deb=$(ls "$SCRATCH/package"/jksysop_*.deb 2>/dev/null)
[ -f "$deb" ] || {
  fail "no .deb made: $(tail -n 5 "$SCRATCH/cpack.log")"
  finish
}
version=$(sed -n 's/^project(jksysop VERSION \([0-9.]*\) .*/\1/p' "$JK_TESTS/../CMakeLists.txt")
[ "$(basename "$deb")" = "jksysop_${version}-1_$(dpkg --print-architecture).deb" ] ||
  fail "package file name $(basename "$deb")"

# lintian: everything it has to say is shown; only errors and warnings fail.
report=$(lintian --pedantic --display-info --fail-on error,warning "$deb" 2>&1)
status=$?
[ -n "$report" ] && echo "$report"
[ "$status" -eq 0 ] || fail "lintian ($status): $(grep -E '^[EW]: ' <<<"$report")"

# The control fields.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = jksysop ] || fail "Package: $(field Package)"
[ "$(field Version)" = "${version}-1" ] || fail "Version: $(field Version)"
[ "$(field Section)" = comm ] || fail "Section: $(field Section)"
[ "$(field Priority)" = optional ] || fail "Priority: $(field Priority)"
grep -qE '^.+ <[^ ]+@[^ ]+>$' <<<"$(field Maintainer)" || fail "Maintainer: $(field Maintainer)"
description=$(field Description)
[ "$(head -n 1 <<<"$description")" = "nightly maintenance for the Jumpking BBS draughts door" ] ||
  fail "synopsis: $(head -n 1 <<<"$description")"
[ "$(wc -l <<<"$description")" -ge 5 ] || fail "no extended description: $description"
grep -q "&apos;\|&amp;" <<<"$description" && fail "the description is escaped for XML: $description"
for library in libc6 libstdc++6 libgcc-s1; do
  grep -qE "(^|, )${library//+/\\+} \(>= [^)]+\)" <<<"$(field Depends)" || fail "Depends lacks $library: $(field Depends)"
done

# The files, as the package installs them.
root="$SCRATCH/root"
dpkg-deb --extract "$deb" "$root"
listing=$(cd "$root" && find . -type f | sort)
expected_files="./usr/bin/jksysop
./usr/lib/systemd/system/jksysop@.service
./usr/lib/systemd/system/jksysop@.timer
./usr/share/doc/jksysop/README.md
./usr/share/doc/jksysop/changelog.Debian.gz
./usr/share/doc/jksysop/copyright
./usr/share/lintian/overrides/jksysop
./usr/share/man/man1/jksysop.1.gz"
[ "$listing" = "$expected_files" ] || fail "the package holds:"$'\n'"$listing"
program="$root/usr/bin/jksysop"
readelf --dynamic "$program" | grep -q 'Shared library: \[libstdc++\.so\.6\]' ||
  fail "the program does not use the shared C++ runtime"
sections=$(readelf --section-headers --wide "$program")
grep -qE ' \.(debug_[a-z]*|symtab|comment) ' <<<"$sections" && fail "the program is not stripped:"$'\n'"$sections"
"$program" --version | grep -q "^jksysop $version " || fail "the packaged program does not run"
cmp -s <(zcat "$root/usr/share/man/man1/jksysop.1.gz") "$JK_TESTS/../doc/jksysop.1" ||
  fail "the compressed manual page is not doc/jksysop.1"
zcat "$root/usr/share/doc/jksysop/changelog.Debian.gz" | head -n 1 | grep -q "^jksysop (${version}-1) " ||
  fail "changelog.Debian: $(zcat "$root/usr/share/doc/jksysop/changelog.Debian.gz" | head -n 1)"
grep -qxF "ExecStart=/usr/bin/jksysop -q -C %f" "$root/usr/lib/systemd/system/jksysop@.service" ||
  fail "ExecStart of the packaged service: $(grep '^ExecStart=' "$root/usr/lib/systemd/system/jksysop@.service")"

finish
