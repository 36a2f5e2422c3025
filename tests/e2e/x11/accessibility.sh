#!/usr/bin/env bash
# The Linux program as a screen reader meets it: over AT-SPI, on a session bus
# of this test's own, with xev (a real X client) as the runner's target. The
# checks are in accessibility.py; here the buses, xev and the program are
# started, and the program's exit code is read.
#   accessibility.sh PROGRAM SITE TABLE
# SITE is the site address the program was built with, TABLE the control
# table. Runs inside with-xvfb.sh.
set -euo pipefail

# A private session bus: the AT-SPI bus, the registry and the program's
# accessibility all hang on it, and go with it.
if [ -z "${VARDELIN_PRIVATE_BUS:-}" ]; then
  VARDELIN_PRIVATE_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
program_file=$1 site=$2 table=$3
here=$(dirname "$(readlink -f "$0")")

work=$(mktemp -d)
mkdir -p "$work/home/Desktop"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Started here rather than on demand, so it is this script's to stop; it
# starts the accessibility bus and, through it, the registry.
/usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 >"$work/bus.log" 2>&1 &
pids+=($!)

stdbuf -oL xev -geometry 480x360+40+60 -event button >"$work/xev.log" &
pids+=($!)
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^Event Tester$' >/dev/null 2>&1 && break
  sleep 0.1
done

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
export ASAN_OPTIONS=detect_leaks=0  # the toolkit keeps caches for the life of the process
# Qt speaks AT-SPI only when asked to; no desktop session asks it here.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$program_file" &
program=$!
pids+=("$program")

status=0
# Debian's Python, which has the GObject bindings (another python3 may come
# first on PATH). On success the helper has seen the program leave the bus
# after "退出程序"; on failure the cleanup stops it.
if /usr/bin/python3 "$here/accessibility.py" "$table" "$site" "$work/xev.log" 200 200; then
  exit_code=0
  wait "$program" || exit_code=$?
  if [ "$exit_code" -eq 0 ]; then
    echo "ok: the program ended with exit code 0"
  else
    echo "FAIL: the program ended with exit code $exit_code"
    status=1
  fi
else
  status=1
fi
exit "$status"
