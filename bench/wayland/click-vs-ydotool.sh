#!/usr/bin/env bash
# The Wayland click benchmark, run in the test machine by tests/guest/run.sh:
# sway with its two 1280x800 outputs side by side, wev tiled over the first,
# and vardelin_bench_wayland_click as the test user, clicking into wev through
# our virtual pointer and through ydotool processes in turn (bench/README.md).
#   tests/guest/run.sh bench/wayland/click-vs-ydotool.sh BENCH [RUNS] [PAUSE_MS] [DELAYS]
# BENCH is the built vardelin_bench_wayland_click, RUNS the timed clicks of
# each method (30), PAUSE_MS the pause before each click (5), DELAYS the
# ydotool delays to try, in ms (100,300,600,1000; 100 is ydotool's own
# default). The defaults take about 6 minutes under emulation: give run.sh
# VARDELIN_GUEST_TIMEOUT=900.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../tests/guest/session.sh
source "$here/../../tests/guest/session.sh"

[ $# -ge 1 ] || { echo "usage: click-vs-ydotool.sh BENCH [RUNS] [PAUSE_MS] [DELAYS]"; exit 2; }
bench=$(realpath "$1")
runs=${2:-30}
pause=${3:-5}
delays=${4:-100,300,600,1000}
[ -x "$bench" ] || { echo "FAIL: $bench is not a program"; exit 1; }
command -v ydotool >/dev/null || { echo "SKIP: ydotool is not installed"; exit 77; }

# "X,Y,W,H" of wev's surface: its container's place plus the surface's place
# inside it (below the title bar, inside the border).
wev_surface() {
  swaymsg -t get_tree | jq -er 'first(.. | objects | select(.app_id? == "wev"))
    | "\(.rect.x + .window_rect.x),\(.rect.y + .window_rect.y),\(.window_rect.width),\(.window_rect.height)"'
}

# "L,T,W,H" of the rectangle holding every active output.
desktop_box() {
  swaymsg -t get_outputs | jq -er '[.[] | select(.active) | .rect]
    | (map(.x) | min) as $l | (map(.y) | min) as $t
    | "\($l),\($t),\((map(.x + .width) | max) - $l),\((map(.y + .height) | max) - $t)"'
}

guest_setup || exit 1
guest_start_sway || exit 1

# wev writes into a pipe the bench reads (on tmpfs: the scratch share, 9p,
# makes no pipes). Held open here for reading too, so wev's open of it
# returns before the bench is there.
pipe=$GUEST_RUNTIME_DIR/wev.pipe
mkfifo -m 0600 "$pipe" && chown "$GUEST_UID:$GUEST_UID" "$pipe" || exit 1
exec {hold}<>"$pipe"
guest_spawn_as_user "$pipe" stdbuf -oL wev -f wl_pointer
# guest_stop_compositor ends it.
# shellcheck disable=SC2034
GUEST_WEV_PID=$GUEST_SPAWNED_PID
guest_wait_for "sway to focus wev" 60 swaymsg '[app_id="^wev$" con_id=__focused__] nop' || exit 1

if ! surface=$(wev_surface) || ! box=$(desktop_box); then
  echo "FAIL: sway did not say where wev or the outputs are"
  exit 1
fi
echo "conditions: qemu TCG (no accelerator), $(nproc) vCPUs; sway $(sway --version | awk '{ print $3 }');" \
  "$(dpkg-query -W -f '${Package} ${Version}' ydotool), no ydotoold; outputs box $box, wev's surface $surface"
guest_run_as_user "$bench" --wev "$pipe" --wev-log "$SCRATCH/wev.log" \
  --box "$box" --surface "$surface" --runs "$runs" --pause "$pause" --ydotool-delays "$delays"
status=$?
exec {hold}<&-
guest_stop_compositor
exit "$status"
