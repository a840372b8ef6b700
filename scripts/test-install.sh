#!/usr/bin/env bash
# Installs what the project ships and checks it the way its users meet it:
#   1. a Release build (build/release, prefix /usr as in the Debian packages) of what the packages
#      hold: lumobar.dmreader, dmread, WexaImage, wexa-execute, the Python module;
#   2. cmake --install into a temporary prefix: the layout, the library's SONAME, links and
#      exports; an outside C program built with pkg-config and one built with find_package read a
#      symbol made by zint, and a third opens the library by its plain name; the installed dmread
#      reads it too, and so do the installed Python package (imported outside the build tree) and
#      its bulk command; manual pages and the desktop entry are well-formed; the installed WexaImage
#      starts on a fresh user folder, fills it from the installation's template and answers
#      wexa-execute with a hand-off read from that folder;
#   3. the Debian packages (cpack): file lists, control fields and dependencies (dpkg-deb), and an
#      installation of all five that apt can resolve (simulated);
#   4. the Windows archive of the reader (a Release build of the DLL alone in build/mingw-release):
#      its contents and export table, and under wine the DLL opened by name and the outside
#      program linked through the archive's import library, both reading the zint symbol.
# Each check counts once in the test command's tally. Ends non-zero when any check fails.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source scripts/test-counts.sh
source scripts/wine-prefix.sh

jobs=$(nproc)
work=$(mktemp -d -t wexa-install.XXXXXX)
server_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  wine_prefix_stop
  rm -rf "$work"
}
trap cleanup EXIT

passed=0
failures=()
section() { printf '\n======== %s (at %ds) ========\n' "$*" "$SECONDS"; }
# check NAME COMMAND...: runs the command; its output shows only when it fails.
check() {
  local name=$1 log
  shift
  log=$(mktemp)
  if "$@" >"$log" 2>&1; then
    echo "ok: $name"
    passed=$((passed + 1))
  else
    echo "FAILED: $name"
    sed 's/^/  /' "$log"
    failures+=("$name")
  fi
  rm -f "$log"
}
# same_lines EXPECTED ACTUAL: the two texts hold the same lines, shown as a diff when not.
same_lines() {
  diff -u --label expected <(printf '%s\n' "$1" | LC_ALL=C sort) --label actual <(printf '%s\n' "$2" | LC_ALL=C sort)
}

version=1.0.0
multiarch=$(gcc -print-multiarch)
libdir=lib/$multiarch
text="WX 2024-000731 Court 03"
symbol=$work/symbol.bmp
expected_exports=$(cat datamatrix/tests/dll/expected_exports.txt)
python=/usr/bin/python3
python_dir=lib/python3/dist-packages/lumobar_dmreader
python_module=_reader$("$python" -c 'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX"))')
python_files="$python_dir/__init__.py
$python_dir/$python_module
$python_dir/_reader.pyi
$python_dir/bulk.py
$python_dir/py.typed"

# ---------------------------------------------------------------------------------------------
section "Release build of the installed programs (build/release)"
built=0
if cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr >/dev/null &&
  cmake --build build/release -j "$jobs" --target lumobar.dmreader dmread WexaImage wexa-execute \
    lumobar_dmreader_module; then
  built=1
else
  failures+=("release build")
fi

# An 18x18 symbol (size 5), four pixels a module, as a 1-bit BMP.
zint -b 71 --vers=5 --scale=4 -d "$text" --filetype=BMP -o "$symbol" >/dev/null ||
  failures+=("zint symbol")
expected_reading=$(printf 'version 100\n18x18 %s' "$text")

# ---------------------------------------------------------------------------------------------
section "Installation into a temporary prefix"
prefix=$work/prefix
if [ "$built" = 1 ] && cmake --install build/release --prefix "$prefix" >/dev/null; then
  installed=1
else
  installed=0
  failures+=("cmake --install")
fi

installed_layout() {
  same_lines "bin/WexaImage
bin/dmread
bin/wexa-execute
include/lumobar_dmreader.h
$libdir/cmake/LumobarDmreader/LumobarDmreaderConfig.cmake
$libdir/cmake/LumobarDmreader/LumobarDmreaderConfigVersion.cmake
$libdir/cmake/LumobarDmreader/LumobarDmreaderTargets-release.cmake
$libdir/cmake/LumobarDmreader/LumobarDmreaderTargets.cmake
$libdir/lumobar.dmreader.so -> lumobar.dmreader.so.1
$libdir/lumobar.dmreader.so.1 -> lumobar.dmreader.so.$version
$libdir/lumobar.dmreader.so.$version
$libdir/pkgconfig/lumobar-dmreader.pc
$python_files
share/applications/wexaimage.desktop
share/icons/hicolor/scalable/apps/wexaimage.svg
share/man/man1/WexaImage.1.gz
share/man/man1/dmread.1.gz
share/man/man1/wexa-execute.1.gz
share/wexaimage/program-folder/WexaImage.Ini
share/wexaimage/program-folder/feeder/README.txt" \
    "$(cd "$prefix" && find . -type l -printf '%P -> %l\n' -o ! -type d -printf '%P\n')"
}

library_identity() {
  local lib=$prefix/$libdir/lumobar.dmreader.so.$version
  readelf -d "$lib" | grep -q "Library soname: \[lumobar.dmreader.so.1\]" &&
    same_lines "$expected_exports" "$(nm -D --defined-only "$lib" | awk '{ print $3 }')"
}

pkg_config_build() {
  export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
  [ "$(pkg-config --modversion lumobar-dmreader)" = "$version" ] || return 1
  cc -std=c99 -Wall -Wextra -Werror -o "$work/read_bmp_pc" datamatrix/tests/install/read_bmp.c \
    $(pkg-config --cflags --libs lumobar-dmreader) || return 1
  readelf -d "$work/read_bmp_pc" | grep -q "Shared library: \[lumobar.dmreader.so.1\]" || return 1
  local out
  out=$(LD_LIBRARY_PATH=$(pkg-config --variable=libdir lumobar-dmreader) "$work/read_bmp_pc" "$symbol") || return 1
  same_lines "$expected_reading" "$out"
}

find_package_build() {
  cmake -S datamatrix/tests/install -B "$work/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_C_FLAGS="-Wall -Wextra -Werror" >/dev/null &&
    cmake --build "$work/consumer" >/dev/null || return 1
  local out
  out=$("$work/consumer/read_bmp" "$symbol") || return 1
  same_lines "$expected_reading" "$out"
}

# The imaging component's way: the plain file name, found through the loader's search path.
open_by_plain_name() {
  cc -std=c99 -Wall -Wextra -Werror -o "$work/open_by_name" datamatrix/tests/install/open_by_name.c \
    -I"$prefix/include" -ldl || return 1
  local out
  out=$(LD_LIBRARY_PATH=$prefix/$libdir "$work/open_by_name" "$symbol") || return 1
  same_lines "$expected_reading" "$out"
}

installed_dmread() {
  local out
  out=$(cd "$work" && LD_LIBRARY_PATH=$prefix/$libdir "$prefix/bin/dmread" symbol.bmp) || return 1
  [[ "$out" == "symbol.bmp: 18x18 pass 1 corners "*" \"$text\"" ]] || { echo "$out"; return 1; }
}

# Debian's python3 in a folder of its own, with the installed package and nothing of the build tree
# on its path (-P: not the current folder either).
installed_python() {
  (cd "$work" && env -u PYTHONPATH PYTHONPATH="$prefix/lib/python3/dist-packages" \
    LD_LIBRARY_PATH="$prefix/$libdir" "$python" -P "$@")
}

installed_python_module() {
  local out
  out=$(installed_python -c '
import sys, lumobar_dmreader
from PIL import Image
assert lumobar_dmreader.__file__.startswith(sys.argv[1]), lumobar_dmreader.__file__
print("version", lumobar_dmreader.LIBRARY_VERSION)
for s in lumobar_dmreader.read(Image.open(sys.argv[2])):
    print(f"{s.rows}x{s.columns} {s.text}")' "$prefix/" "$symbol") || { echo "$out"; return 1; }
  same_lines "$expected_reading" "$out"
}

installed_bulk_command() {
  mkdir -p "$work/bulk" && cp "$symbol" "$work/bulk/" || return 1
  installed_python -m lumobar_dmreader.bulk "$work/bulk" --out "$work/bulk.jsonl" --workers 1 || return 1
  "$python" -c 'import json, sys
[line] = [json.loads(l) for l in open(sys.argv[1])]
assert line["status"] == "found" and [s["text"] for s in line["symbols"]] == [sys.argv[2]], line' \
    "$work/bulk.jsonl" "$text"
}

manual_pages() {
  local page warnings
  for page in dmread WexaImage wexa-execute; do
    warnings=$(zcat "$prefix/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || { echo "$page.1: $warnings"; return 1; }
    zcat "$prefix/share/man/man1/$page.1.gz" | grep -q "^\.SH NAME" || return 1
  done
}

if [ "$installed" = 1 ]; then
  check "installed layout" installed_layout
  check "library SONAME and exports" library_identity
  check "outside program built with pkg-config reads the symbol" pkg_config_build
  check "outside program built with find_package reads the symbol" find_package_build
  check "outside program opens lumobar.dmreader.so by name" open_by_plain_name
  check "installed dmread reads the symbol" installed_dmread
  check "installed Python package, imported outside the build tree, reads the symbol" installed_python_module
  check "installed bulk command reads a folder on a local Dask cluster" installed_bulk_command
  check "manual pages format without warnings" manual_pages
  check "desktop entry is valid" desktop-file-validate "$prefix/share/applications/wexaimage.desktop"
fi

# ---------------------------------------------------------------------------------------------
section "Installed WexaImage on a fresh user folder"
# A user of their own: data, runtime and home folders in the work folder; no display.
user_data=$work/user/data
user_folder=$user_data/WexaImage
as_user=(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen HOME="$work/user/home"
  XDG_DATA_HOME="$user_data" XDG_RUNTIME_DIR="$work/user/runtime")
mkdir -p "$work/user/home" "$work/user/runtime" && chmod 700 "$work/user/runtime"
socket=$work/user/runtime/WexaImage.execute

# Starts the installed program; true once its execute channel listens (the windows are up then).
start_program() {
  rm -f "$socket"
  # env replaces itself with the program: $! is the program's own process.
  "${as_user[@]}" "$prefix/bin/WexaImage" >"$work/program.log" 2>&1 &
  program_pid=$!
  for _ in $(seq 150); do
    [ -S "$socket" ] && return 0
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.2
  done
  cat "$work/program.log"
  return 1
}
stop_program() {
  kill "$program_pid" 2>/dev/null
  wait "$program_pid" 2>/dev/null
  program_pid=""
}

first_start() {
  start_program || return 1
  stop_program
  same_lines "WexaImage.Ini
feeder/README.txt" "$(cd "$user_folder" && find . ! -type d ! -name 'WexaImage-*.log' -printf '%P\n')" || return 1
  # The activity log of the day is kept there too.
  grep -qs "WexaImage started" "$user_folder"/WexaImage-*.log || { echo "no activity log in $user_folder"; return 1; }
  [ "$(stat -c %a "$user_folder")" = 700 ] || { echo "user folder mode $(stat -c %a "$user_folder")"; return 1; }
  grep -qx "FEEDER=feeder" "$user_folder/WexaImage.Ini"
}

# The calling program's side: a call line in the user's folder naming a local FTP server, then an
# execute; the program reads the call file there and logs in with the account it names.
handoff_from_user_folder() {
  local user="install-check" password
  password=$(head -c 9 /dev/urandom | base64 | tr -d '/+=')
  mkdir -p "$work/ftp-home"
  /usr/bin/python3 workstation/tests/support/ftp_server.py --home "$work/ftp-home" \
    --user "$user" --password "$password" >"$work/ftp.log" 2>&1 &
  server_pid=$!
  local port=""
  for _ in $(seq 100); do
    port=$(sed -n 's/^port //p' "$work/ftp.log" | head -n1)
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { cat "$work/ftp.log"; return 1; }
  sed -i "s/^PORT=.*/PORT=$port/" "$user_folder/WexaImage.Ini"
  printf 'caller=check server=127.0.0.1 user=%s password=%s path=/05/2231-07 batch=BATCH7.TXT\r\n' \
    "$user" "$password" >"$user_folder/WexaCall.txt"
  start_program || return 1
  # The program's own first hand-off runs 3 s after its window shows and takes a few seconds; an
  # execute meanwhile is refused as busy and sent again.
  local answer status
  for _ in $(seq 30); do
    answer=$("${as_user[@]}" "$prefix/bin/wexa-execute" --timeout 30 2>&1)
    status=$?
    [ "$status" = 0 ] && break
    sleep 1
  done
  stop_program
  # Acknowledged: the hand-off found the call file (it is only in the user's folder; without it
  # the hand-off fails) and logged in with the account it names.
  [ "$status" = 0 ] && [ "$answer" = acknowledged ] ||
    { echo "wexa-execute: $answer"; cat "$work/program.log" "$work/ftp.log"; ls -la "$user_folder"; cat "$user_folder/WexaImage.Ini"; return 1; }
}

if [ "$installed" = 1 ]; then
  check "first start fills the user's program folder from the template" first_start
  check "hand-off reads the call file in the user's folder" handoff_from_user_folder
fi

# ---------------------------------------------------------------------------------------------
section "Debian packages (cpack)"
packages=build/release/packages
rm -rf "$packages"
if [ "$built" = 1 ] && (cd build/release && cpack -G DEB >"$work/cpack.log" 2>&1); then
  packaged=1
else
  packaged=0
  cat "$work/cpack.log" 2>/dev/null
  failures+=("cpack DEB")
fi
arch=$(dpkg --print-architecture)
deb() { echo "$packages/${1}_${version}_$arch.deb"; }

# package_files PACKAGE EXPECTED: the package's files and links (folders left out).
package_files() {
  same_lines "$2" "$(dpkg-deb -c "$(deb "$1")" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 ($7 ? " " $7 " " $8 : "") }')"
}
# package_depends PACKAGE NAME...: each named package is among the dependencies.
package_depends() {
  local package=$1 name depends
  shift
  depends=$(dpkg-deb -f "$(deb "$package")" Depends | tr ',' '\n' | awk '{ print $1 }')
  for name in "$@"; do
    grep -qx -- "$name" <<<"$depends" || { echo "$package: no dependency on $name in: $depends"; return 1; }
  done
}
control_field() {
  local value
  value=$(dpkg-deb -f "$(deb "$1")" "$2")
  [ "$value" = "$3" ] || { echo "$1 $2: \"$value\", expected \"$3\""; return 1; }
}

library_package() {
  package_files liblumobar-dmreader1 "usr/$libdir/lumobar.dmreader.so -> lumobar.dmreader.so.1
usr/$libdir/lumobar.dmreader.so.1 -> lumobar.dmreader.so.$version
usr/$libdir/lumobar.dmreader.so.$version" &&
    control_field liblumobar-dmreader1 Section libs &&
    package_depends liblumobar-dmreader1 libc6 libstdc++6 &&
    [ "$(dpkg-deb -I "$(deb liblumobar-dmreader1)" shlibs)" = \
      "lumobar.dmreader 1 liblumobar-dmreader1 (>= $version)" ]
}

dev_package() {
  package_files liblumobar-dmreader-dev "usr/include/lumobar_dmreader.h
usr/$libdir/cmake/LumobarDmreader/LumobarDmreaderConfig.cmake
usr/$libdir/cmake/LumobarDmreader/LumobarDmreaderConfigVersion.cmake
usr/$libdir/cmake/LumobarDmreader/LumobarDmreaderTargets-release.cmake
usr/$libdir/cmake/LumobarDmreader/LumobarDmreaderTargets.cmake
usr/$libdir/pkgconfig/lumobar-dmreader.pc" &&
    control_field liblumobar-dmreader-dev Depends "liblumobar-dmreader1 (= $version)" &&
    control_field liblumobar-dmreader-dev Section libdevel || return 1
  # The packaged pkg-config file names the packages' prefix, not a staging folder.
  dpkg-deb --fsys-tarfile "$(deb liblumobar-dmreader-dev)" |
    tar -xO "./usr/$libdir/pkgconfig/lumobar-dmreader.pc" | grep -qx "prefix=/usr"
}

dmread_package() {
  package_files dmread "usr/bin/dmread
usr/share/man/man1/dmread.1.gz" &&
    package_depends dmread liblumobar-dmreader1 libc6 liblept5 &&
    dpkg-deb -f "$(deb dmread)" Depends | grep -q "liblumobar-dmreader1 (= $version)" || return 1
  # No search path of a build folder (or any) in a program installed into /usr.
  dpkg-deb -x "$(deb dmread)" "$work/dmread-deb" &&
    ! readelf -d "$work/dmread-deb/usr/bin/dmread" | grep -qE "RPATH|RUNPATH"
}

python_package() {
  package_files python3-lumobar-dmreader "$(sed 's|^|usr/|' <<<"$python_files")" &&
    control_field python3-lumobar-dmreader Section python &&
    package_depends python3-lumobar-dmreader liblumobar-dmreader1 python3 python3-numpy libc6 libstdc++6 &&
    dpkg-deb -f "$(deb python3-lumobar-dmreader)" Depends | grep -q "liblumobar-dmreader1 (= $version)" &&
    control_field python3-lumobar-dmreader Recommends "python3-pil, python3-dask, python3-distributed" || return 1
  dpkg-deb -x "$(deb python3-lumobar-dmreader)" "$work/python-deb" &&
    ! readelf -d "$work/python-deb/usr/$python_dir/$python_module" | grep -qE "RPATH|RUNPATH"
}

workstation_package() {
  package_files wexaimage "usr/bin/WexaImage
usr/bin/wexa-execute
usr/share/applications/wexaimage.desktop
usr/share/icons/hicolor/scalable/apps/wexaimage.svg
usr/share/man/man1/WexaImage.1.gz
usr/share/man/man1/wexa-execute.1.gz
usr/share/wexaimage/program-folder/WexaImage.Ini
usr/share/wexaimage/program-folder/feeder/README.txt" &&
    package_depends wexaimage liblumobar-dmreader1 tesseract-ocr-eng qt6-qpa-plugins libqt6widgets6 libqt6network6 \
      libtesseract5 libsane1 libcurl4 libtiff6 libhpdf-2.3.0 libsodium23 libpoppler-qt6-3 &&
    dpkg-deb -f "$(deb wexaimage)" Depends | grep -q "liblumobar-dmreader1 (= $version)" &&
    control_field wexaimage Recommends fonts-urw-base35
}

# Every dependency names a real Debian package in a version apt can install.
apt_resolves() {
  apt-get install -s --no-install-recommends "./$(deb liblumobar-dmreader1)" \
    "./$(deb liblumobar-dmreader-dev)" "./$(deb dmread)" "./$(deb wexaimage)" \
    "./$(deb python3-lumobar-dmreader)" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; return 1; }
  grep -c "^Inst \(liblumobar-dmreader1\|liblumobar-dmreader-dev\|dmread\|wexaimage\|python3-lumobar-dmreader\) " \
    "$work/apt.log" | grep -qx 5
}

if [ "$packaged" = 1 ]; then
  check "package liblumobar-dmreader1" library_package
  check "package liblumobar-dmreader-dev" dev_package
  check "package dmread" dmread_package
  check "package wexaimage" workstation_package
  check "package python3-lumobar-dmreader" python_package
  check "apt resolves the five packages" apt_resolves
fi

# ---------------------------------------------------------------------------------------------
section "Windows archive of the reader"
# The shipped DLL is a full Release build (build/mingw-release, the DLL alone: about 10 s of
# compiling), not the lightly optimised one of the test build in build/mingw.
archive_name=lumobar-dmreader-$version-win32
archive=build/mingw-release/packages/$archive_name.zip
rm -f "$archive"
if cmake -S . -B build/mingw-release -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/i686-w64-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DWEXA_READER_ONLY=ON -DWEXA_BENCHMARKS=OFF >/dev/null &&
  cmake --build build/mingw-release -j "$jobs" --target lumobar.dmreader >/dev/null &&
  (cd build/mingw-release && cpack -G ZIP >"$work/cpack-zip.log" 2>&1); then
  zipped=1
else
  zipped=0
  cat "$work/cpack-zip.log" 2>/dev/null
  failures+=("cpack ZIP")
fi
windows=$work/windows

archive_contents() {
  same_lines "$archive_name/README.txt
$archive_name/lumobar.dmreader.def
$archive_name/lumobar.dmreader.dll
$archive_name/lumobar.dmreader.lib
$archive_name/lumobar_dmreader.h" \
    "$(python3 -c 'import sys, zipfile; print("\n".join(n for n in zipfile.ZipFile(sys.argv[1]).namelist() if not n.endswith("/")))' "$archive")" ||
    return 1
  python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$archive" "$windows" &&
    cmp "$windows/$archive_name/lumobar.dmreader.def" datamatrix/api/lumobar.dmreader.def &&
    cmp "$windows/$archive_name/lumobar_dmreader.h" datamatrix/include/lumobar_dmreader.h || return 1
  # The export table a caller looks names up in: exactly the listed names.
  same_lines "$expected_exports" "$(i686-w64-mingw32-objdump -p "$windows/$archive_name/lumobar.dmreader.dll" | awk '
    /^\[Ordinal\/Name Pointer\] Table/ { table = 1; next }
    table && NF == 0 { exit }
    table { print $NF }')"
}

# Both outside programs, built the way a Windows caller builds them from the archive alone, run
# beside the DLL under wine.
windows_programs() {
  local folder=$windows/$archive_name out
  cp "$symbol" "$folder/symbol.bmp"
  i686-w64-mingw32-gcc -std=c99 -Wall -Wextra -Werror -static-libgcc -I"$folder" \
    -o "$folder/read_bmp.exe" datamatrix/tests/install/read_bmp.c "$folder/lumobar.dmreader.lib" &&
    i686-w64-mingw32-gcc -std=c99 -Wall -Wextra -Werror -static-libgcc -I"$folder" \
      -o "$folder/open_by_name.exe" datamatrix/tests/install/open_by_name.c || return 1
  wine_prefix_start || { echo "wine prefix set-up failed"; return 1; }
  for program in open_by_name read_bmp; do
    out=$(cd "$folder" && timeout 120 "$wine" "./$program.exe" symbol.bmp | tr -d '\r') ||
      { echo "$program.exe failed: $out"; return 1; }
    same_lines "$expected_reading" "$out" || return 1
  done
}

if [ "$zipped" = 1 ]; then
  check "archive holds DLL, .def, import library, header and README" archive_contents
  if [ -z "$wine" ]; then
    failures+=("wine not found (package wine32:i386)")
  elif [ -d "$windows/$archive_name" ]; then
    check "under wine: the DLL opened by name and through its import library reads the symbol" windows_programs
  fi
fi

# ---------------------------------------------------------------------------------------------
section "Installation: summary"
tally_add "$passed" "${#failures[@]}" 0
echo "$passed checks passed, ${#failures[@]} failed"
if [ "${#failures[@]}" -gt 0 ]; then
  printf 'failed: %s\n' "${failures[@]}"
  exit 1
fi
