# Sourced first, before lib.sh, by a test that needs a file system of its own
# (a tmpfs for an archive on another volume): where it may (as root), the
# whole script runs again in a mount namespace of its own, so that what it
# mounts is seen by nobody else and goes with it. Where it may not, the
# script runs as it is and mount_tmpfs fails, for the cases to be skipped
# with a message.
if [ -z "${JK_PRIVATE_MOUNTS:-}" ]; then
  if [ "$(id -u)" -eq 0 ] && unshare -m --propagation private true 2>/dev/null; then
    # Wine's server is started afresh inside, with a prefix of the test's
    # own: one shared with other tests runs outside and would not see the
    # mounts.
    JK_PRIVATE_MOUNTS=yes WINEPREFIX='' exec unshare -m --propagation private bash "$0" "$@"
  fi
  JK_PRIVATE_MOUNTS=no
fi
[ -n "${WINEPREFIX:-}" ] || unset WINEPREFIX

# mount_tmpfs DIR [OPTIONS]: a tmpfs of the test's own on DIR (made here);
# false where there can be none. It is unmounted before the scratch
# directory goes.
mount_tmpfs() {
  [ "$JK_PRIVATE_MOUNTS" = yes ] || return 1
  mkdir -p "$1" || return 1
  mount -t tmpfs -o "${2:-size=64m}" jksysop-test "$1" || return 1
  at_exit "umount -l '$1'"
}
