#!/usr/bin/env bash
# The build holds the layers (one library per layer, each seeing only its own
# headers and those below it; the layers.* tests plant includes that must not
# compile). What the compiler cannot see is checked here: every include of
# the program's own headers names its path from src/ ("records/files.h"), so
# that no include reaches a header through a relative path ("../", or a name
# beside the including file) past the layer roots. Works on the files as they
# are on disk, tracked or not, in a git checkout or outside one.
set -euo pipefail
cd "$(dirname "$0")/.."
layers="platform|records|database|maintenance|scoreboard|console|startup"
bad=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src fuzz --include='*.cpp' --include='*.h' |
  grep -vE "#[[:space:]]*include[[:space:]]*\"(($layers)/[a-z0-9_/]+\.h|fuzz/[a-z0-9_]+\.h)\"" || true)
if [ -n "$bad" ]; then
  printf '%s\n' "$bad" >&2
  echo "an include does not name its header from src/ (above)" >&2
  exit 1
fi
[ -d src/platform ] || { echo "no sources found" >&2; exit 1; }
echo "layers: every include names its header from src/; the build checks the rest"
