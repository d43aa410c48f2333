# cmake --install puts the systemd template units beside the program: the
# service names the program under the installation's own prefix, systemd
# finds nothing to object to in either (systemd-analyze verify, the manual page
# of Documentation= included), and the service's exposure stays at 2.0 or
# below (systemd-analyze security, offline, on the installed file).
source "$(dirname "$0")/lib.sh"

prefix="$SCRATCH/prefix"
units="$prefix/lib/systemd/system"
cmake --install "$(dirname "$JKSYSOP")" --prefix "$prefix" >/dev/null || fail "cmake --install"
for unit in jksysop@.service jksysop@.timer; do
  [ -f "$units/$unit" ] || fail "$unit not installed in lib/systemd/system"
done
grep -qxF "ExecStart=$prefix/bin/jksysop -q -C %f" "$units/jksysop@.service" ||
  fail "ExecStart: $(grep '^ExecStart=' "$units/jksysop@.service")"
grep -qxF "ReadWritePaths=%f" "$units/jksysop@.service" || fail "the door is not the writable path"
grep -q '@[A-Z_]*@' "$units/jksysop@.service" && fail "a placeholder left: $(grep '@[A-Z_]*@' "$units/jksysop@.service")"

if ! command -v systemd-analyze >/dev/null; then
  echo "SKIP: systemd-analyze not installed (package systemd; scripts/install-deps.sh installs it)"
  finish
fi
# Whether systemd-analyze can verify files here at all: a unit that is right.
mkdir -p "$SCRATCH/probe"
printf '[Unit]\nDescription=probe\n[Service]\nType=oneshot\nExecStart=/bin/true\n' \
  >"$SCRATCH/probe/probe.service"
if ! probe=$(systemd-analyze verify --man=no "$SCRATCH/probe/probe.service" 2>&1) || [ -n "$probe" ]; then
  echo "SKIP: systemd-analyze cannot verify units on this machine: $probe"
  finish
fi

# One door's instance, named as systemd-escape --path names its directory.
instance=$(systemd-escape --path /srv/bbs/doors/jumpking)
[ "$instance" = srv-bbs-doors-jumpking ] || fail "systemd-escape --path: $instance"
# Documentation=man:jksysop(1) is checked with man, where man is installed.
man_check=--man=yes
command -v man >/dev/null || man_check=--man=no
verified=$(cd "$SCRATCH" && MANPATH="$prefix/share/man" systemd-analyze verify "$man_check" \
  "$units/jksysop@$instance.service" "$units/jksysop@$instance.timer" 2>&1)
status=$?
[ "$status" -eq 0 ] && [ -z "$verified" ] || fail "systemd-analyze verify ($status): $verified"

security=$(cd "$SCRATCH" && systemd-analyze security --offline=true --threshold=20 \
  "$units/jksysop@$instance.service" 2>&1)
status=$?
exposure=$(sed -n 's/^→ Overall exposure level for jksysop@[^:]*: \([0-9.]*\) .*/\1/p' <<<"$security")
if [ -z "$exposure" ]; then
  fail "systemd-analyze security gave no exposure level: $security"
else
  awk -v e="$exposure" 'BEGIN { exit !(e <= 2.0) }' || fail "exposure $exposure, above 2.0"
  [ "$status" -eq 0 ] || fail "systemd-analyze security --threshold=20: status $status"
  echo "exposure of jksysop@$instance.service: $exposure"
fi

finish
