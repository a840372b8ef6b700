#!/usr/bin/env bash
# The DataMatrix reader's demonstration: builds the reader and its command-line tool dmread
# (Release, build/release), draws a sample 300-dpi A4 form page carrying a symbol made by an
# independent encoder (zint), and reads the page back with dmread.
#
#   bash scripts/dmread-demo.sh ["TEXT TO ENCODE"]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

text=${1:-"WX 2024-000731 Court 03 Pool 12"}
jobs=$(nproc)
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target dmread dmsampleform -j "$jobs" >/dev/null

tools=build/release/datamatrix/tools
sample=build/release/sample
mkdir -p "$sample"
zint --barcode=71 --dump --data="$text" | "$tools/dmsampleform" "$sample/form.png"

echo "Sample form page: $sample/form.png (A4, 300 dpi), symbol holding: $text"
"$tools/dmread" "$sample/form.png"
