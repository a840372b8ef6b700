#!/usr/bin/env bash
# The main job: sets up and starts the workstation WexaImage on an embedded demonstration.
#
#   bash scripts/run.sh            with a display: the program opens for you to use
#   bash scripts/run.sh --auto     the same batch driven automatically (also used without a display)
#
# It builds WexaImage (Release, build/release) and prepares build/release/demo afresh:
#   WexaImage/            the program folder: the program, the DataMatrix reader library beside it,
#                         its zone settings "WexaImage.Ini" (a zone fitting the demo forms that
#                         also reads their identifier symbols, the folder feeder, the FTP server's
#                         port), the call file "WexaCall.txt", and feeder/ with four two-page
#                         forms: identifiers in the zone and as a DataMatrix symbol beside it (the
#                         second form's zone unreadable, the third fed upside down), and a fourth
#                         without symbol whose zone is unreadable
#   ftp-home/             the home folder of a local FTP server (pyftpdlib) started on loopback
#                         with a temporary account of its own, stopped when the command ends
#   screenshots/          (automatic run) the main window and the zone dialog
# Press "Scan forms" (the second form is named by its symbol, the third stored upright), renumber
# the ERR page (right-click it, "Assign Number"), press "Save forms to
# system": the pages and the batch text file arrive in ftp-home/05/2231-07.
set -euo pipefail
cd "$(dirname "$0")/.."

auto=0
[[ "${1:-}" == "--auto" ]] && auto=1
[[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]] && auto=1

bash scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target WexaImage lumobar.dmreader wexa-execute wexa-demo-forms wexa-demo-autopilot -j "$jobs" >/dev/null

bin=build/release/workstation/ui
demo=build/release/demo
program="$demo/WexaImage"
rm -rf "$demo"
mkdir -p "$program/feeder" "$demo/ftp-home/05/2231-07"
cp "$bin/WexaImage" "$program/"
# The reader library beside the program, where it opens it by name.
cp -P build/release/datamatrix/lumobar.dmreader.so* "$program/"

# A temporary account for this run only.
ftp_user="demo-$(head -c 4 /dev/urandom | od -An -tx1 | tr -d ' \n')"
ftp_password="$(head -c 12 /dev/urandom | base64 | tr -d '/+=')"

server_log="$demo/ftp-server.log"
/usr/bin/python3 workstation/tests/support/ftp_server.py --home "$demo/ftp-home" \
  --user "$ftp_user" --password "$ftp_password" >"$server_log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  grep -q '^port ' "$server_log" 2>/dev/null && break
  sleep 0.1
done
port=$(sed -n 's/^port //p' "$server_log" | head -n1)
[[ -n "$port" ]] || { echo "The FTP server did not start:"; cat "$server_log"; exit 1; }
echo "FTP server on 127.0.0.1:$port (account $ftp_user), home $demo/ftp-home"

# The demo forms carry their identifier at 1400,150 (950 x 110 pixels) on a 300-dpi page, and as
# a DataMatrix symbol beside it, which the zone reads too (DATAMATRIX=1).
printf '%s\r\n' \
  '[SCANSET0]' 'NAME=DEMO FORMS' 'TOP=150' 'LEFT=1400' 'WIDTH=950' 'HEIGHT=110' 'DPI=300' 'DATAMATRIX=1' \
  '[SCANSET1]' 'NAME=ACTUAL SIZE' 'TOP=140' 'LEFT=1730' 'WIDTH=500' 'HEIGHT=150' \
  '[SCANDEF]' 'NAME=DEMO FORMS' \
  '[SCANNER]' 'FEEDER=feeder' \
  '[FTPCLIENT]' "PORT=$port" \
  '[FTPTEST]' 'SERVER=127.0.0.1' "UserName=$ftp_user" "Password=$ftp_password" \
  >"$program/WexaImage.Ini"
printf '%s\r\n' "caller=demo server=127.0.0.1 user=$ftp_user password=$ftp_password path=/05/2231-07 batch=BATCH7.TXT" \
  >"$program/WexaCall.txt"
chmod 600 "$program/WexaImage.Ini" "$program/WexaCall.txt"

"$bin/demo/wexa-demo-forms" "$program/feeder" "05 2231-07 1001 1/05 2231-07 1001 1" "-/05 2231-07 1002 1" \
  "05 2231-07 1003 1/05 2231-07 1003 1/turned" -

if (( auto )); then
  echo "Running the batch through the windows automatically (virtual display)..."
  status=0
  runner=()
  [[ -z "${DISPLAY:-}" ]] && runner=(xvfb-run -a -s "-screen 0 1280x1024x24")
  "${runner[@]}" "$bin/demo/wexa-demo-autopilot" "$program" "$demo/screenshots" 1004 || status=$?
else
  echo "Starting WexaImage. Press \"Scan forms\", renumber the ERR page, press \"Save forms to system\"."
  "$program/WexaImage" || true
  status=0
fi

echo "Files on the FTP server ($demo/ftp-home/05/2231-07):"
ls -l "$demo/ftp-home/05/2231-07"
if [[ -f "$demo/ftp-home/05/2231-07/BATCH7.txt" ]]; then
  echo "BATCH7.txt:"
  cat "$demo/ftp-home/05/2231-07/BATCH7.txt"
fi
(( auto )) && echo "Screenshots: $demo/screenshots"
exit "$status"
