# The shared end-to-end helpers (tests/lib.sh) for the Windows-only scripts, run as
#   bash tests/windows/<name>.sh <path of jksysop.exe> <path of wine64>
: "${2:?path of wine64}"
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh" "$@"
