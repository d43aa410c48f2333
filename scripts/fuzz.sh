#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while (default 30
# seconds) on a copy of its seed corpus. Usage: scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DJKSYSOP_FUZZ=ON -DJKSYSOP_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target item_reader_fuzzer config_loader_fuzzer game_reader_fuzzer whole_run_fuzzer
for target in item_reader config_loader game_reader whole_run; do
  work=build-fuzz/corpus/$target
  rm -rf "$work"
  mkdir -p "$work"
  cp fuzz/corpus/$target/* "$work/"
  echo "== fuzzing $target for $seconds s"
  build-fuzz/${target}_fuzzer -max_total_time="$seconds" -rss_limit_mb=512 -max_len=4096 \
    -timeout=10 -print_final_stats=1 "$work" 2>build-fuzz/$target.log || {
    tail -n 40 build-fuzz/$target.log
    exit 1
  }
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" build-fuzz/$target.log
done
