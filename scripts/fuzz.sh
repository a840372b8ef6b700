#!/usr/bin/env bash
# Long fuzzing runs: builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, in build/fuzz), makes the reader's seed corpora and runs every target,
# or the ones named, for SECONDS each, one after another, at low priority.
#
#   scripts/fuzz.sh SECONDS [TARGET...]      e.g. scripts/fuzz.sh 600 dm_fuzz_dib_bytes
#
# Each target keeps its corpus in build/fuzz/fuzz-runs/<target>/corpus, so later runs go on from
# where earlier ones stopped; a finding is left in build/fuzz/fuzz-runs/<target>/findings/ and the
# run ends non-zero. The last run's full output is build/fuzz/fuzz-runs/<target>/last-run.log.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: scripts/fuzz.sh SECONDS [TARGET...]}
shift
build=build/fuzz
targets=(dm_fuzz_dib_bytes dm_fuzz_dib_pixels dm_fuzz_codewords dm_fuzz_sc_calls dm_fuzz_picture
         wexa_fuzz_call_file wexa_fuzz_identifier wexa_fuzz_settings_file wexa_fuzz_password
         wexa_fuzz_backup_folder wexa_fuzz_zone_line wexa_fuzz_page_file)
[ "$#" -gt 0 ] && targets=("$@")

if [ -z "${FUZZ_NO_BUILD:-}" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWEXA_FUZZ=ON \
    -DWEXA_BENCHMARKS=OFF >/dev/null
  nice -n 10 cmake --build "$build" -j "$(nproc)" --target dm_fuzz_seeds "${targets[@]}"
fi
"$build/datamatrix/fuzz/dm_fuzz_seeds" "$build/fuzz-seeds"

# Where each target's program, kept findings and seeds are.
status=0
for target in "${targets[@]}"; do
  case "$target" in
    dm_fuzz_*)
      area=datamatrix
      seeds=$build/fuzz-seeds/${target#dm_fuzz_}
      ;;
    *)
      area=workstation
      seeds=workstation/fuzz/seeds/${target#wexa_fuzz_}
      ;;
  esac
  nice -n 10 bash scripts/fuzz-target.sh run "$build/$area/fuzz/$target" "$seconds" \
    "$build/fuzz-runs/$target" "$area/fuzz/findings/$target" "$seeds" || status=1
done
exit $status
