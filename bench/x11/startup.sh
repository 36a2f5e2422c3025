#!/usr/bin/env bash
# How long the Linux program takes from exec to its window being mapped, and
# its peak resident memory 2 s after start; several starts on one private Xvfb
# display, medians reported. The window is polled with xdotool as fast as it
# answers (`search --sync` sleeps half a second between tries); the time taken
# includes the one call that saw the window, some 3 to 5 ms.
# HOME is a scratch folder, so nothing the program writes reaches the real one;
# the first start in it also pays for the font cache, hence the median.
#
# Usage: bench/x11/startup.sh [RUNS]     (10 unless told; run on an idle machine)
# Needs: cmake --build --preset linux-release --target vardelin
set -euo pipefail
cd "$(dirname "$0")/../.."

program=build/linux-release/program/vardelin
runs=${1:-10}
title='^Vardelin-'
memory_after=2

if [ -z "${VARDELIN_BENCH_ON_DISPLAY:-}" ]; then
  [ -x "$program" ] || { echo "startup: $program is missing; build the linux-release preset first" >&2; exit 1; }
  VARDELIN_BENCH_ON_DISPLAY=1 exec scripts/with-xvfb.sh "$0" "$@"
fi

# shellcheck source=bench/bench-lib.sh
source bench/bench-lib.sh
use_scratch_home

# Seconds since the epoch, with microseconds, as a plain decimal.
now() { printf '%s\n' "${EPOCHREALTIME/,/.}"; }

: >"$scratch/results"
for run in $(seq "$runs"); do
  start=$(now)
  "$program" >"$scratch/program.log" 2>&1 &
  pid=$!
  shown=""
  while [ -z "$shown" ]; do
    if xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; then
      shown=$(now)
    elif ! kill -0 "$pid" 2>/dev/null; then
      echo "startup: the program ended before showing its window:" >&2
      cat "$scratch/program.log" >&2
      exit 1
    elif awk -v s="$start" -v n="$(now)" 'BEGIN { exit !(n - s > 20) }'; then
      echo "startup: no window titled $title after 20 s" >&2
      exit 1
    fi
  done
  # Peak memory once the window has settled, not while it is still being built.
  sleep "$(awk -v s="$start" -v n="$(now)" -v m="$memory_after" \
    'BEGIN { d = m - (n - s); print (d > 0 ? d : 0) }')"
  peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
  read -r ms mb < <(awk -v s="$start" -v e="$shown" -v kb="$peak_kb" \
    'BEGIN { printf "%.1f %.1f\n", 1000 * (e - s), kb / 1024 }')
  echo "$ms $mb" >>"$scratch/results"
  printf 'run %2d: window mapped after %7s ms, peak RSS %6s MB\n' "$run" "$ms" "$mb"
done

awk -v runs="$runs" '
  { ms[NR] = $1; mb[NR] = $2 }
  function median(a, n,   i, j, t) {
    for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  END {
    m = median(ms, NR); r = median(mb, NR)
    printf "median of %d: start-up %.1f ms, peak RSS %.1f MB (VmHWM, MB = 1024 kB)\n", NR, m, r
    printf "goal: peak RSS under 60 MB: %s\n", r < 60 ? "met" : "not met"
  }' "$scratch/results"
