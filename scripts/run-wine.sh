#!/usr/bin/env bash
# Installs what is missing, builds the Windows program and starts it under
# Wine on the user's display.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ]; then
  echo "run: no display (DISPLAY is not set); start this from a graphical session" >&2
  exit 1
fi

scripts/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target Vardelin

export WINEPREFIX=${WINEPREFIX:-$PWD/build/windows/wineprefix-run}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml,winemenubuilder.exe=}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  scripts/wine-prefix.sh
fi
exec /usr/lib/wine/wine64 build/windows/program/Vardelin.exe
