# The shared end-to-end helpers (tests/lib.sh), for the scripts of this directory.
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh" "$@"
