#!/usr/bin/env bash
# Runs a command with VARDELIN_FULL_DIR naming a folder on a tiny tmpfs that is
# full but for set.dat ("old\r\n"), given as a Windows path for Wine. Without
# the rights to mount, the command runs without it and says so.
#   run-with-full-disk.sh COMMAND [ARG...]
set -euo pipefail
wine=${VARDELIN_WINE:-/usr/lib/wine/wine64}
mountpoint=$(mktemp -d)
cleanup() {
  umount "$mountpoint" 2>/dev/null || true
  rmdir "$mountpoint"
}
trap cleanup EXIT

if mount -t tmpfs -o size=64k,mode=0777 tmpfs "$mountpoint" 2>/dev/null; then
  printf 'old\r\n' >"$mountpoint/set.dat"
  cat /dev/zero >"$mountpoint/filler" 2>/dev/null || true
  VARDELIN_FULL_DIR=$("$wine" winepath -w "$mountpoint" 2>/dev/null | tr -d '\r')
  export VARDELIN_FULL_DIR
else
  echo "run-with-full-disk: cannot mount a tmpfs here; the full-disk case is skipped" >&2
fi
"$@"
