#!/usr/bin/env bash
# Runs a command on a private Xvfb display with openbox as window manager, and
# stops only the processes it started. Usage: with-xvfb.sh COMMAND [ARG...]
set -euo pipefail

geometry=${VARDELIN_XVFB_SCREEN:-1024x768x24}
tmp=$(mktemp -d)
pids=()
cleanup() {
  # Windows programs the command left running would keep the test's output
  # open: end every process of this Wine prefix (the tests hold it alone).
  if [ -n "${WINEPREFIX:-}" ]; then
    "${VARDELIN_WINESERVER:-/usr/lib/wine/wineserver}" -k 2>/dev/null || true
  fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

# A wineserver still running for this prefix from a test without a display
# would serve this one's windows to no display: start from none.
if [ -n "${WINEPREFIX:-}" ]; then
  "${VARDELIN_WINESERVER:-/usr/lib/wine/wineserver}" -k 2>/dev/null || true
  "${VARDELIN_WINESERVER:-/usr/lib/wine/wineserver}" -w 2>/dev/null || true
fi

# -displayfd picks a free display and writes its number once it accepts clients.
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do
  [ -s "$tmp/display" ] && break
  sleep 0.1
done
[ -s "$tmp/display" ] || { echo "with-xvfb: Xvfb did not start" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$tmp/display")"

openbox >"$tmp/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

status=0
"$@" || status=$?
exit "$status"
