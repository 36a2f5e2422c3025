#!/usr/bin/env bash
# Builds the Wine prefix named by WINEPREFIX, once, for the Windows tests:
# "宋体" mapped to an installed CJK face (Wine has none of that name, and
# without it Latin letters and digits show as boxes), and the screen's DPI set
# to VARDELIN_DPI (96 unless told).
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the prefix folder}"
wine=${VARDELIN_WINE:-/usr/lib/wine/wine64}
wineserver=${VARDELIN_WINESERVER:-/usr/lib/wine/wineserver}

# The prefix takes its ANSI code page from the locale it is made in: the
# tests expect the western one (1252).
export LANG=en_US.UTF-8 LC_ALL=

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot --init
fi

# A new prefix links the desktop to the Unix home folder; the tests want
# shortcuts on a desktop of their own.
for desktop in "$WINEPREFIX"/drive_c/users/*/Desktop; do
  if [ -L "$desktop" ]; then
    rm "$desktop"
    mkdir -p "$desktop"
  fi
done

# regedit reads UTF-16 with a byte-order mark; the command line would pass the
# face name through the locale, which may not be UTF-8.
reg=$(mktemp --suffix=.reg)
trap 'rm -f "$reg"' EXIT
{
  printf '\xff\xfe'
  printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' '"宋体"="WenQuanYi Zen Hei"' '' \
    '[HKEY_CURRENT_USER\Control Panel\Desktop]' "\"LogPixels\"=dword:$(printf %08x "${VARDELIN_DPI:-96}")" '' \
    '[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts]' \
    "\"LogPixels\"=dword:$(printf %08x "${VARDELIN_DPI:-96}")" |
    iconv -f UTF-8 -t UTF-16LE
} >"$reg"
"$wine" regedit /S "$("$wine" winepath -w "$reg" 2>/dev/null)"

# A restarted wineserver reads the DPI afresh; then wait for the prefix to be
# written out before the tests use it.
"$wineserver" -k || true
"$wineserver" -w
echo "Wine prefix ready: $WINEPREFIX"
