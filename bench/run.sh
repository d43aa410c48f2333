#!/usr/bin/env bash
# The benchmark: complete maintenance runs of the built jksysop on generated
# door directories (100 and 999 Game files), against the floor program that
# does only the file work such a run needs. Reports the median wall time per
# run, the peak memory, and the number of system calls.
# Usage: bench/run.sh [runs per size, default 21]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}
need=()
command -v strace >/dev/null || need+=(strace)
[ -x /usr/bin/time ] || need+=(time)
command -v python3 >/dev/null || need+=(python3)
if [ ${#need[@]} -gt 0 ]; then apt-get update -qq && apt-get install -y -qq "${need[@]}" >/dev/null; fi

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DJKSYSOP_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(nproc)" --target jksysop >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -o "$work/floor" bench/floor.cpp
jksysop=$PWD/build-bench/jksysop

# time_run PROGRAM GAMES: one run on a fresh copy of the door; prints µs.
time_run() {
  rm -rf "$work/door" && cp -a "$work/template-$2" "$work/door"
  local start end
  start=$(date +%s%N)
  (cd "$work/door" && "$1" >/dev/null 2>&1 </dev/null) || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# peak_and_calls PROGRAM GAMES: prints peak KiB and the number of system calls.
peak_and_calls() {
  rm -rf "$work/door" && cp -a "$work/template-$2" "$work/door"
  (cd "$work/door" && /usr/bin/time -f %M "$1" >/dev/null 2>"$work/time.txt" </dev/null) || true
  local kib
  kib=$(tail -n 1 "$work/time.txt")
  rm -rf "$work/door" && cp -a "$work/template-$2" "$work/door"
  (cd "$work/door" && strace -f -c -o "$work/strace.txt" "$1" >/dev/null 2>&1 </dev/null) || true
  echo "$kib $(awk '$NF == "total" {print $4}' "$work/strace.txt")"
}

printf '%-6s %-8s %12s %10s %10s\n' games program "median µs" "peak KiB" syscalls
for games in 100 999; do
  python3 bench/make_door.py "$work/template-$games" "$games"
  # The two programs take turns, so that the machine's drift hits both alike.
  : >"$work/program.times"
  : >"$work/floor.times"
  for i in $(seq 1 "$runs"); do
    time_run "$jksysop" "$games" >>"$work/program.times"
    time_run "$work/floor" "$games" >>"$work/floor.times"
  done
  pt=$(median <"$work/program.times")
  ft=$(median <"$work/floor.times")
  read -r pk pc < <(peak_and_calls "$jksysop" "$games")
  read -r fk fc < <(peak_and_calls "$work/floor" "$games")
  printf '%-6s %-8s %12s %10s %10s\n' "$games" jksysop "$pt" "$pk" "$pc"
  printf '%-6s %-8s %12s %10s %10s\n' "$games" floor "$ft" "$fk" "$fc"
  awk -v a="$pt" -v b="$ft" -v c="$pc" -v d="$fc" -v g="$games" \
    'BEGIN {printf "%-6s ratio    %12.2f %10s %10.2f\n", g, a / b, "", c / d}'
done
echo "machine: $(nproc) cores, $(uname -srm), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
