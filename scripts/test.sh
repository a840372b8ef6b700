#!/usr/bin/env bash
# Installs what the project needs, builds everything and runs every test:
#   1. the whole project under AddressSanitizer and UndefinedBehaviorSanitizer (build/asan), and
#      the Python package built there (scripts/test-python.sh, pytest);
#   2. the reader library and its tests as 32-bit Linux and 32-bit Windows programs
#      (scripts/test-reader-targets.sh);
#   3. the installation, the Debian packages and the Windows archive of the reader
#      (scripts/test-install.sh; Release build in build/release).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWEXA_SANITIZE=ON >/dev/null
cmake --build build/asan -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

source scripts/test-counts.sh
export WEXA_TEST_TALLY=$PWD/build/test-tally
: >"$WEXA_TEST_TALLY"

status=0
if ! ctest --test-dir build/asan --output-on-failure -j "$jobs" | tee build/asan-ctest.log; then
  status=1
fi
tally_ctest_log build/asan-ctest.log

# The Python package of the same build: pytest, its summary in the tally.
bash scripts/test-python.sh build/asan || status=1

bash scripts/test-reader-targets.sh || status=1

bash scripts/test-install.sh || status=1

# The fuzz targets (clang, build/fuzz): kept findings replayed, then a short run of each.
bash scripts/test-fuzz.sh || status=1

echo
tally_print
exit $status
