#!/usr/bin/env bash
# CPU the program burns while it sits idle with the cursor tracker running,
# against an empty Win32 window, both under Wine on a private Xvfb display.
# The program's process and the prefix's wineserver are counted apart: the
# wineserver's share is Wine's price for every message, not the program's code.
#
# Usage: bench/idle-cpu.sh [SECONDS]     (30 unless told; run on an idle machine)
# Needs the Windows build: cmake --build --preset windows --target Vardelin minimal_window
set -euo pipefail
cd "$(dirname "$0")/.."

export WINEPREFIX=${WINEPREFIX:-/tmp/bench-prefix}
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
program=build/windows/program/Vardelin.exe
baseline=build/windows/bench/minimal_window.exe
seconds=${1:-30}
settle=5

if [ -z "${VARDELIN_IDLE_CPU_ON_DISPLAY:-}" ]; then
  for exe in "$program" "$baseline"; do
    [ -f "$exe" ] || { echo "idle-cpu: $exe is missing; build the windows preset first" >&2; exit 1; }
  done
  [ -f "$WINEPREFIX/system.reg" ] || scripts/wine-prefix.sh >/dev/null
  VARDELIN_IDLE_CPU_ON_DISPLAY=1 exec scripts/with-xvfb.sh "$0" "$@"
fi

# shellcheck source=bench/bench-lib.sh
source bench/bench-lib.sh

ticks_per_second=$(getconf CLK_TCK)


# The wineserver of this prefix works in a folder named after the prefix's
# device and inode, which tells it apart from any other prefix's server (the
# folder above it differs between Wine builds).
wineserver_pid() {
  local folder pid
  folder=$(printf 'server-%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
  for pid in $(pgrep wineserver); do
    if [ "$(basename "$(readlink "/proc/$pid/cwd" 2>/dev/null)")" = "$folder" ]; then
      echo "$pid"
      return 0
    fi
  done
  return 1
}

# measure EXE TITLE_PATTERN: prints "program_ticks wineserver_ticks".
measure() {
  local exe=$1 title=$2 window="" pid="" server
  "$wine" "$exe" >/dev/null 2>&1 &
  local launcher=$!
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n1) || true
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "idle-cpu: no window for $exe" >&2; return 1; }
  # Wine sets _NET_WM_PID to the process that owns the window.
  pid=$(xdotool getwindowpid "$window")
  server=$(wineserver_pid) || { echo "idle-cpu: no wineserver for $WINEPREFIX" >&2; return 1; }
  sleep "$settle"

  local p0 s0 p1 s1
  p0=$(cpu_ticks "$pid")
  s0=$(cpu_ticks "$server")
  sleep "$seconds"
  p1=$(cpu_ticks "$pid")
  s1=$(cpu_ticks "$server")

  # Closed as a user would, so the program ends through its own destroy path.
  xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "idle-cpu: $exe did not close on Alt+F4; killing it" >&2
    kill "$pid" 2>/dev/null || true
  fi
  wait "$launcher" 2>/dev/null || true
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
  echo "$((p1 - p0)) $((s1 - s0))"
}

program_result=$(measure "$program" '^Vardelin-')
baseline_result=$(measure "$baseline" '^Minimal$')
read -r program_ticks program_server <<<"$program_result"
read -r baseline_ticks baseline_server <<<"$baseline_result"

awk -v pt="$program_ticks" -v ps="$program_server" -v bt="$baseline_ticks" \
  -v bs="$baseline_server" -v hz="$ticks_per_second" -v s="$seconds" '
  function pct(t) { return 100 * t / hz / s }
  # A baseline under one tick makes the ratio a lower bound.
  function ratio(a, b) { return b > 0 ? sprintf("%.2f", a / b) : (a > 0 ? ">" a : "n/a") }
  BEGIN {
    printf "idle CPU over %d s (%d ticks/s), percent of one core\n", s, hz
    printf "%-16s %10s %10s\n", "", "process", "wineserver"
    printf "%-16s %9.3f%% %9.3f%%   (%d / %d ticks)\n", "Vardelin.exe", pct(pt), pct(ps), pt, ps
    printf "%-16s %9.3f%% %9.3f%%   (%d / %d ticks)\n", "minimal_window", pct(bt), pct(bs), bt, bs
    printf "%-16s %10s %10s\n", "ratio", ratio(pt, bt), ratio(ps, bs)
    printf "goal: program process under 0.5%% of one core: %s\n", pct(pt) < 0.5 ? "met" : "not met"
  }'
