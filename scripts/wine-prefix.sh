# A throw-away 32-bit wine prefix for running the reader's Windows programs. Source this file, then
#   wine_prefix_start || fail ...     sets up the prefix (headless, one persistent wine server so
#                                     that each program starts quickly, no Mono/Gecko prompts)
#   "$wine" program.exe ...           runs a program in it
#   wine_prefix_stop                  ends the server and removes the prefix (the sourcing
#                                     script's exit trap should call it)
# Needs wine32:i386; $wine is empty when it is missing.

wine=$(command -v wine || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine
[ -x "$wine" ] || wine=""
wineserver=$(command -v wineserver || true)
[ -n "$wineserver" ] || wineserver=/usr/lib/wine/wineserver

wine_prefix_start() {
  [ -n "$wine" ] || return 1
  unset DISPLAY WAYLAND_DISPLAY
  export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  WINEPREFIX=$(mktemp -d -t wexa-wine.XXXXXX)
  export WINEPREFIX
  # The prefix's background services start here and keep the descriptors they inherit open
  # until the server ends: give them /dev/null, never the calling script's output.
  "$wineserver" -p </dev/null >/dev/null 2>&1
  "$wine" wineboot -i </dev/null >/dev/null 2>&1
}

wine_prefix_stop() {
  [ -n "${WINEPREFIX:-}" ] || return 0
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  unset WINEPREFIX
}
