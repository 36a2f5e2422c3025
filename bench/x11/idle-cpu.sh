#!/usr/bin/env bash
# CPU the Linux program burns while it sits idle with the cursor tracker
# running (a pointer reading every 100 ms), on a private Xvfb display. The X
# server's CPU over the same seconds is counted apart: it answers each reading
# and would be paid by any X client that polls the pointer.
#
# Usage: bench/x11/idle-cpu.sh [SECONDS]     (30 unless told; run on an idle machine)
# Needs: cmake --build --preset linux-release --target vardelin
set -euo pipefail
cd "$(dirname "$0")/../.."

program=build/linux-release/program/vardelin
seconds=${1:-30}
settle=5
title='^Vardelin-'

if [ -z "${VARDELIN_BENCH_ON_DISPLAY:-}" ]; then
  [ -x "$program" ] || { echo "idle-cpu: $program is missing; build the linux-release preset first" >&2; exit 1; }
  VARDELIN_BENCH_ON_DISPLAY=1 exec scripts/with-xvfb.sh "$0" "$@"
fi

# with-xvfb.sh runs this script as its child, beside the Xvfb it started.
xvfb=$(pgrep -P "$PPID" -x Xvfb | head -n1) || true
[ -n "$xvfb" ] || { echo "idle-cpu: no Xvfb started by the parent process; run through with-xvfb.sh" >&2; exit 1; }

# shellcheck source=bench/bench-lib.sh
source bench/bench-lib.sh
use_scratch_home

ticks_per_second=$(getconf CLK_TCK)


"$program" >"$scratch/program.log" 2>&1 &
pid=$!
window=""
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n1) || true
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
[ -n "$window" ] || { echo "idle-cpu: no window titled $title" >&2; cat "$scratch/program.log" >&2; exit 1; }
sleep "$settle"

p0=$(cpu_ticks "$pid")
x0=$(cpu_ticks "$xvfb")
sleep "$seconds"
p1=$(cpu_ticks "$pid")
x1=$(cpu_ticks "$xvfb")
kill -0 "$pid" 2>/dev/null || { echo "idle-cpu: the program ended while measured" >&2; exit 1; }

awk -v pt="$((p1 - p0))" -v xt="$((x1 - x0))" -v hz="$ticks_per_second" -v s="$seconds" '
  function pct(t) { return 100 * t / hz / s }
  BEGIN {
    printf "idle CPU over %d s after %d s settling (%d ticks/s), percent of one core\n", s, '"$settle"', hz
    printf "%-10s %8.3f%%   (%d ticks)\n", "vardelin", pct(pt), pt
    printf "%-10s %8.3f%%   (%d ticks)\n", "Xvfb", pct(xt), xt
    printf "goal: program under 0.5%% of one core: %s\n", pct(pt) < 0.5 ? "met" : "not met"
  }'
