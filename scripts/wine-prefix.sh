#!/usr/bin/env bash
# Builds the Wine prefix named by WINEPREFIX, once, for the Windows tests.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the prefix folder}"
wine=${VARDELIN_WINE:-/usr/lib/wine/wine64}
wineserver=${VARDELIN_WINESERVER:-/usr/lib/wine/wineserver}

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot --init
fi
# Wait for the prefix to be written out before the tests use it.
"$wineserver" -w
echo "Wine prefix ready: $WINEPREFIX"
