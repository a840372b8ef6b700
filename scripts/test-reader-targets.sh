#!/usr/bin/env bash
# Builds the DataMatrix reader library and its tests for the two 32-bit targets it ships on and
# runs them there:
#   1. i386 Linux (build/i386, gcc -m32): every reader test program, through ctest, and the
#      shared library's exported symbols;
#   2. 32-bit Windows (build/mingw, mingw-w64 i686 -posix): lumobar.dmreader.dll, checked for its
#      export table and its imports, then every reader test program as a .exe under wine.
# The encoders that tests make their symbols with (zint, dmtxwrite) run only on Linux: the i386
# run leaves every symbol it generated in build/symbol-cache, and the Windows programs read them
# from there, so both builds check the same symbols.
# Expects the packages of scripts/install-deps.sh. Ends non-zero when any step fails; later steps
# still run so that one report shows every failure.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source scripts/test-counts.sh

jobs=$(nproc)
symbol_cache="$root/build/symbol-cache"
# These builds exist to run the tests: lightly optimised, assertions kept, no debug information,
# which compiles in about 60% of the time of an -O2 -g build.
build_flags=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE=-O1 -DCMAKE_CXX_FLAGS_RELEASE=-O1)
failures=()

section() { printf '\n======== %s (at %ds) ========\n' "$*" "$SECONDS"; }
fail() {
  printf 'FAILED: %s\n' "$*" >&2
  failures+=("$*")
}

# ---------------------------------------------------------------------------------------------
section "i386 Linux: configure and build (build/i386)"
i386_built=0
if cmake -S . -B build/i386 -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/i686-linux.cmake" \
    "${build_flags[@]}" \
    -DWEXA_READER_ONLY=ON -DWEXA_GTEST_FROM_SOURCE=ON -DWEXA_BENCHMARKS=OFF >/dev/null &&
  cmake --build build/i386 -j "$jobs"; then
  i386_built=1
else
  fail "i386 build"
fi

section "i386 Linux: reader tests"
# Refilled on every run, so that the Windows run never reads symbols of older test sources.
rm -rf "$symbol_cache"
if [ "$i386_built" = 1 ]; then
  # Passing tests are left out of the listing; failures keep their output.
  i386_log=$(mktemp)
  DM_SYMBOL_CACHE="$symbol_cache" ctest --test-dir build/i386 --output-on-failure -j "$jobs" >"$i386_log" 2>&1 ||
    fail "i386 tests"
  grep -vE '^ +Start +[0-9]+: |Test +#[0-9]+: .* Passed +[0-9.]+ sec$' "$i386_log"
  tally_ctest_log "$i386_log"
  rm -f "$i386_log"
fi

# Hidden visibility keeps everything but the exports out of the shared object's symbol table.
section "i386 Linux: shared library symbols"
if [ "$i386_built" = 1 ]; then
  if nm -D --defined-only build/i386/datamatrix/lumobar.dmreader.so | awk '{ print $3 }' |
      LC_ALL=C sort | diff -u --label expected datamatrix/tests/dll/expected_exports.txt \
        --label lumobar.dmreader.so -; then
    echo "exports as expected"
  else
    fail "i386 shared library symbols"
  fi
fi

# ---------------------------------------------------------------------------------------------
section "32-bit Windows: configure and build (build/mingw)"
mingw_built=0
if cmake -S . -B build/mingw -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/i686-w64-mingw32.cmake" \
    "${build_flags[@]}" \
    -DWEXA_READER_ONLY=ON -DWEXA_BENCHMARKS=OFF >/dev/null &&
  cmake --build build/mingw -j "$jobs"; then
  mingw_built=1
else
  fail "mingw build"
fi

dll=build/mingw/datamatrix/lumobar.dmreader.dll
objdump=i686-w64-mingw32-objdump

# The export names a caller looks up: exactly the listed ones, undecorated. Whether each family
# has the right calling convention is measured at run time by dm_dll_loader_tests.
section "32-bit Windows: DLL export table"
if [ "$mingw_built" = 1 ]; then
  exports=$("$objdump" -p "$dll" | awk '
    /^\[Ordinal\/Name Pointer\] Table/ { table = 1; next }
    table && NF == 0 { exit }
    table { print $NF }' | LC_ALL=C sort)
  if diff -u --label expected datamatrix/tests/dll/expected_exports.txt \
      --label "$dll" <(printf '%s\n' "$exports"); then
    echo "$(printf '%s\n' "$exports" | wc -l) exports, names as expected"
  else
    fail "DLL export table"
  fi
fi

# The DLL must run on a bare Windows: every import a system DLL, no mingw runtime DLL.
section "32-bit Windows: DLL imports"
if [ "$mingw_built" = 1 ]; then
  imports=$("$objdump" -p "$dll" | awk '/DLL Name:/ { print $3 }' | sort -fu)
  printf '%s\n' "$imports"
  foreign=$(printf '%s\n' "$imports" | grep -viE \
    '^(kernel32|user32|gdi32|msvcrt|advapi32|ntdll|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$')
  if [ -n "$foreign" ]; then
    fail "DLL imports non-system DLLs: $(echo $foreign)"
  fi
fi

# ---------------------------------------------------------------------------------------------
section "32-bit Windows: reader tests under wine"
source scripts/wine-prefix.sh

if [ "$mingw_built" != 1 ]; then
  :
elif [ -z "$wine" ]; then
  fail "wine not found (package wine32:i386)"
else
  trap wine_prefix_stop EXIT
  wine_prefix_start || fail "wine prefix set-up"

  # Wine shows the root of the Linux file system as drive Z:.
  export DM_SYMBOL_CACHE="Z:${symbol_cache//\//\\}"

  shopt -s nullglob
  programs=(build/mingw/datamatrix/dm_*_tests.exe)
  shopt -u nullglob
  [ "${#programs[@]}" -gt 0 ] || fail "no test programs in build/mingw"
  for program in "${programs[@]}"; do
    name=$(basename "$program" .exe)
    echo "--- $name"
    log=$(mktemp)
    # Run from the program's folder: the loader tests find the DLL by name there.
    (cd "$(dirname "$program")" && timeout 300 "$wine" "./$name.exe") >"$log" 2>&1
    rc=$?
    passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' "$log" | tail -1)
    skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\{0,1\}[,.].*/\1/p' "$log" | tail -1)
    if [ "$rc" -eq 0 ] && [ -n "$passed" ]; then
      echo "passed ${passed}, skipped ${skipped:-0}"
      tally_add "$passed" 0 "${skipped:-0}"
      # Skipped tests grouped by test (parameterised instances counted together).
      sed -n 's/^\[  SKIPPED \] \([A-Za-z][^ ,]*\)\(,.*\)\{0,1\}$/\1/p' "$log" | sed 's,/[^/]*$,,' |
        sort | uniq -c | sed 's/^ */  skipped: /' || true
    else
      cat "$log"
      fail "$name under wine (exit $rc)"
      failed=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\{0,1\},.*/\1/p' "$log" | tail -1)
      tally_add "${passed:-0}" "${failed:-1}" "${skipped:-0}"
    fi
    rm -f "$log"
  done
fi

# ---------------------------------------------------------------------------------------------
section "Reader targets: summary"
if [ "${#failures[@]}" -eq 0 ]; then
  echo "i386 Linux and 32-bit Windows: all passed"
  exit 0
fi
printf 'failed: %s\n' "${failures[@]}"
exit 1
