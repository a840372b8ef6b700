#!/usr/bin/env bash
# Runs the Python package's tests (pytest, datamatrix/python/tests) against the package in a build
# tree, as Debian's /usr/bin/python3 imports it: PYTHONPATH=<build>/python. The summary line counts
# in the test command's tally (passed, failed and errors as failed, skipped).
#   scripts/test-python.sh [BUILD_DIR]     default build/asan
# A sanitizer build's module needs the sanitizer runtimes loaded first: they are preloaded into
# the interpreter and every process it starts (the bulk command's workers, dmread, zint). Leak
# checking stays with the C++ tests: the interpreter keeps its own allocations to the end.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source scripts/test-counts.sh

build=${1:-build/asan}
python=/usr/bin/python3
log=$build/pytest.log

if grep -q "^WEXA_SANITIZE:BOOL=ON" "$build/CMakeCache.txt" 2>/dev/null; then
  export LD_PRELOAD="$(gcc -print-file-name=libasan.so) $(gcc -print-file-name=libubsan.so)"
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
fi
export PYTHONPATH=$root/$build/python
export DMREAD=$root/$build/datamatrix/tools/dmread

"$python" -m pytest -p no:cacheprovider --basetemp="$build/pytest-tmp" -rfEs \
  datamatrix/python/tests 2>&1 | tee "$log"
status=${PIPESTATUS[0]}

# pytest's closing line: "== 3 failed, 50 passed, 7 skipped, 1 error, 2 warnings in 61.2s =="
summary=$(grep -E '^=+ .* in [0-9.]+s' "$log" | tail -1)
count() { sed -n "s/.* \([0-9]\+\) $1.*/\1/p" <<<"$summary" | head -1; }
if [ -z "$summary" ]; then
  tally_add 0 1 0
else
  passed=$(count passed)
  failed=$(count failed)
  errors=$(count error)
  skipped=$(count skipped)
  tally_add "${passed:-0}" $((${failed:-0} + ${errors:-0})) "${skipped:-0}"
fi
exit "$status"
