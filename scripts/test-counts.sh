#!/usr/bin/env bash
# Test tallies shared by the test scripts. Each run appends "passed failed skipped" to the tally
# file named by $WEXA_TEST_TALLY; the test command sums the file into its closing line.

# Tally of a ctest run from its output: ctest's "N% tests passed, F tests failed out of T" line;
# skipped tests count as neither passed nor failed.
tally_ctest_log() {
  local log=$1 total failed skipped
  total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -1)
  failed=$(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of.*/\1/p' "$log" | tail -1)
  skipped=$(grep -c '\*\*\*Skipped' "$log" || true)
  if [ -z "$total" ]; then
    # No summary: the run itself broke.
    tally_add 0 1 0
  else
    tally_add $((total - failed - skipped)) "$failed" "$skipped"
  fi
}

tally_add() {
  [ -n "${WEXA_TEST_TALLY:-}" ] && echo "$1 $2 $3" >>"$WEXA_TEST_TALLY"
  return 0
}

# The closing line: "Total: P passed, F failed, S skipped".
tally_print() {
  awk '{ p += $1; f += $2; s += $3 } END { printf "Total: %d passed, %d failed, %d skipped\n", p, f, s }' \
    "$WEXA_TEST_TALLY"
}
