#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with.
# Idempotent: packages already present are skipped without a word.
set -euo pipefail

packages=(
  # toolchain and test frameworks
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # 32-bit Linux and 32-bit Windows builds of the reader library
  g++-multilib gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix binutils-mingw-w64-i686
  # fuzz targets: clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev
  # independent DataMatrix encoders and a decoder peer (tests and benchmarks only)
  zint dmtx-utils libzxing-dev
  # image files
  libpng-dev libjpeg-dev libtiff-dev
  # workstation: FTP, OCR, scanners, PDF, settings, secrets
  libcurl4-openssl-dev libtesseract-dev tesseract-ocr-eng libleptonica-dev
  libsane-dev libsane1 sane-utils libhpdf-dev libsodium-dev libsimpleini-dev
  # workstation windows
  qt6-base-dev qt6-base-dev-tools libpoppler-qt6-dev libgl-dev libxkbcommon-dev
  xvfb xauth
  # test peers and inspection tools
  python3 python3-pyftpdlib poppler-utils heaptrack
  # GIF, WebP and other picture files written at test time for dmread (Python's imaging module)
  python3-pil
  # forms drawn at test time in a real outline font (adapter tests, page benchmark)
  libfreetype-dev fonts-dejavu-core fonts-urw-base35
  # the Python package: pybind11, Debian's python3 with numpy, Dask and pytest (Pillow above)
  python3-dev python3-pybind11 pybind11-dev python3-numpy python3-pytest
  python3-dask python3-distributed
  # packages and their checks: Debian package tools, manual pages, the desktop entry
  dpkg-dev groff-base desktop-file-utils
)
i386_packages=(wine32:i386)

missing() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || printf '%s\n' "$p"
  done
}

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  need_update=1
fi

mapfile -t todo < <(missing "${packages[@]}" "${i386_packages[@]}")
if [ "${#todo[@]}" -gt 0 ]; then
  echo "Installing: ${todo[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${todo[@]}" >/dev/null
elif [ -n "${need_update:-}" ]; then
  $SUDO apt-get update -qq
fi
