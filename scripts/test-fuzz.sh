#!/usr/bin/env bash
# The fuzzing part of the test command: builds the fuzz targets in build/fuzz (clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer), then runs the "fuzz" tests there: every target
# replays the inputs of earlier findings kept in <area>/fuzz/findings/<target>/ and then fuzzes
# for a short fixed time (WEXA_FUZZ_SECONDS, 15 s by default) from its seeds. A finding fails its
# test and is left in build/fuzz/fuzz-runs/<target>/findings/ (see the README).
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/test-counts.sh

seconds=${WEXA_FUZZ_SECONDS:-15}
log=build/fuzz-ctest.log
if ! CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DWEXA_FUZZ=ON -DWEXA_BENCHMARKS=OFF -DWEXA_FUZZ_SECONDS="$seconds" >/dev/null ||
   ! cmake --build build/fuzz -j "$(nproc)" --target wexa_fuzz_targets; then
  echo "FAILED: fuzz build" >&2
  tally_add 0 1 0
  exit 1
fi
# Two targets at a time: each is one process on one core.
ctest --test-dir build/fuzz -L fuzz --output-on-failure -j 2 | tee "$log"
status=${PIPESTATUS[0]}
tally_ctest_log "$log"
exit "$status"
