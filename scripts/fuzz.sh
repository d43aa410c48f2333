#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/), then either
#   scripts/fuzz.sh [SECONDS]  fuzzes each target at random for SECONDS (default
#                              30) from its seed corpus and its regressions, or
#   scripts/fuzz.sh --gate     runs the fuzz tests (ctest -L fuzz), the part of
#                              the test command: every target replays its corpus
#                              and fuzz/regressions/<target>/, then fuzzes a fixed
#                              number of runs from fixed seeds, so one commit
#                              always gets the same verdict.
# An input that makes a target fail is left in build-fuzz/fuzz-artifacts/; once
# the fault is mended, keep it in fuzz/regressions/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
targets=()
for source in fuzz/*_fuzzer.cpp; do
  name=${source##*/}
  targets+=("${name%_fuzzer.cpp}")
done

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DJKSYSOP_FUZZ=ON -DJKSYSOP_TESTS=OFF -DJKSYSOP_WERROR=ON >/dev/null
cmake --build build-fuzz -j"$jobs"
mkdir -p build-fuzz/fuzz-artifacts

if [ "${1:-}" = --gate ]; then
  status=0
  ctest --test-dir build-fuzz -L fuzz --no-tests=error --output-on-failure -j"$jobs" || status=$?
  # How far each seeded test got (libFuzzer's final statistics).
  awk '/^[0-9]+\/[0-9]+ Test: /{test=$3}
       /stat::number_of_executed_units/{printf "%-32s %9d runs\n", test, $2}' \
    build-fuzz/Testing/Temporary/LastTest.log
  exit $status
fi

seconds=${1:-30}
for target in "${targets[@]}"; do
  work=build-fuzz/corpus/$target
  rm -rf "$work"
  mkdir -p "$work"
  cp fuzz/corpus/"$target"/* "$work/"
  find fuzz/regressions/"$target" -type f ! -name 'README*' -exec cp {} "$work/" \; 2>/dev/null || true
  echo "== fuzzing $target for $seconds s"
  build-fuzz/"$target"_fuzzer -max_total_time="$seconds" -rss_limit_mb=512 -max_len=4096 \
    -timeout=10 -print_final_stats=1 -artifact_prefix=build-fuzz/fuzz-artifacts/"$target"- \
    "$work" 2>build-fuzz/"$target".log || {
    tail -n 40 build-fuzz/"$target".log
    exit 1
  }
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" build-fuzz/"$target".log
done
