#!/usr/bin/env bash
# Runs one fuzz target (a libFuzzer program of the fuzz build):
#
#   fuzz-target.sh replay PROGRAM FINDINGS_FOLDER
#       runs every input kept in FINDINGS_FOLDER once (none kept: passes);
#   fuzz-target.sh run PROGRAM SECONDS RUN_FOLDER [SEED_FOLDER...]
#       fuzzes for SECONDS, starting from RUN_FOLDER/corpus (kept between runs) and the seed
#       folders; a finding is written to RUN_FOLDER/findings/ and ends the run non-zero.
#
# The closing line gives the figures libFuzzer reports: executions, coverage (cov: edges reached,
# ft: features) and the corpus size.
set -uo pipefail

# Leaks count as findings; the sanitizers stop at the first error so that libFuzzer saves the input.
export ASAN_OPTIONS=${FUZZ_ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${FUZZ_UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

mode=${1:?mode: replay or run}
program=${2:?program}
name=$(basename "$program")
# Each input must finish in this many seconds (wall time, on a busy machine), and memory stays
# within this limit.
limits=(-timeout=60 -rss_limit_mb=2560)

case "$mode" in
replay)
  folder=${3:?findings folder}
  shopt -s nullglob
  inputs=("$folder"/*)
  if [ "${#inputs[@]}" -eq 0 ]; then
    echo "$name: no kept findings to replay"
    exit 0
  fi
  "$program" "${limits[@]}" "${inputs[@]}"
  rc=$?
  [ "$rc" -eq 0 ] && echo "$name: replayed ${#inputs[@]} kept finding(s), all pass"
  exit "$rc"
  ;;
run)
  seconds=${3:?seconds}
  run_folder=${4:?run folder}
  shift 4
  seeds=()
  for folder in "$@"; do [ -d "$folder" ] && seeds+=("$folder"); done
  mkdir -p "$run_folder/corpus" "$run_folder/findings"
  log="$run_folder/last-run.log"
  "$program" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$run_folder/findings/" "$run_folder/corpus" "${seeds[@]}" >"$log" 2>&1
  rc=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  status=$(grep -E '^#[0-9]+' "$log" | tail -1)
  if [ "$rc" -ne 0 ]; then
    # The report: from the sanitizer's or libFuzzer's first error line to the end.
    first=$(grep -n -m1 -E '^==[0-9]+==|runtime error|deadly signal|ERROR: libFuzzer' "$log" | cut -d: -f1)
    tail -n +"${first:-1}" "$log" | grep -vE '^#[0-9]+ ' | head -80
    echo "FUZZ FINDING in $name (exit $rc): input left in $run_folder/findings/"
    ls -1 "$run_folder/findings/"
    exit 1
  fi
  echo "$name: ${seconds}s, ${executions:-?} executions; last status: ${status:-none}"
  ;;
*)
  echo "unknown mode $mode" >&2
  exit 2
  ;;
esac
