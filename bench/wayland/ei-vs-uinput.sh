#!/usr/bin/env bash
# The click on GNOME 48 through the desktop's own pointer (libei) against
# uinput, in the Debian 13 machine (bench/README.md). run.sh brings this
# script and vardelin_bench_ei_click in through VARDELIN_GUEST_FILES and runs
# it through scenarios/brought.sh, as the logged-in test user:
#   brought.sh ei-vs-uinput.sh [RUNS] [PAUSE_MS]
# RUNS timed clicks of each route (30), PAUSE_MS the pause before each (20).
# Needs the package's udev rule for /dev/uinput (VARDELIN_GUEST_DEBS) and
# vardelin_vinput (VARDELIN_GUEST_TOOLS). GNOME's "Remote Desktop" dialog is
# answered over AT-SPI, as a user would answer it.
# shellcheck source-path=SCRIPTDIR
set -uo pipefail
tests=${SCRATCH:?run by tests/guest/debian13/run.sh}/tests
# shellcheck source=../../tests/guest/debian13/desktop.sh
source "$tests/guest/debian13/desktop.sh"
# shellcheck source=../../tests/e2e/wayland/use-checks.sh
source "$tests/e2e/wayland/use-checks.sh"
bench=$SCRATCH/files/vardelin_bench_ei_click
runs=${1:-30}
pause=${2:-20}
app_id=com.quillmere.Vardelin
log=$SCRATCH/wev.log
out=$SCRATCH/bench.out

[ -x "$bench" ] || { echo "FAIL: no $bench (VARDELIN_GUEST_FILES)"; exit 1; }
[[ $runs =~ ^[1-9][0-9]*$ && $pause =~ ^[0-9]+$ ]] ||
  { echo "usage: ei-vs-uinput.sh [RUNS] [PAUSE_MS]"; exit 2; }

desktop_start gnome || exit 1
guest_start_vinput || exit 1
desktop_leave_overview || exit 1

# wev writes through tee into a pipe the bench reads (tmpfs: the scratch
# share, 9p, makes no pipes) and into the log the shell reads. The pipe is
# held open here too, so wev's output waits in it until the bench is there.
pipe=$XDG_RUNTIME_DIR/wev.pipe
mkfifo -m 0600 "$pipe" || exit 1
exec {hold}<>"$pipe"
(stdbuf -oL wev -f wl_pointer -f xdg_toplevel | tee "$log" >"$pipe") 2>"$SCRATCH/wev.err" &
# guest_stop_compositor ends it.
# shellcheck disable=SC2034
GUEST_WEV_PID=$!
guest_wait_for "wev to have the focus" 60 grep -qw activated "$log" || exit 1
locate_wev "$log" || exit 1
# wev is 640x480 on GNOME, placed in the output's middle.
surface="$wev_x,$wev_y,640,480"
size=$(desktop_output_size)
box="0,0,${size/x/,}"

echo "conditions: qemu TCG (no accelerator), $(nproc) vCPUs, 4 GiB;" \
  "$(gnome-shell --version 2>/dev/null);" \
  "$(dpkg-query -W -f '${Package} ${Version}, ' libmutter-16-0 libinput10 libei1 xdg-desktop-portal \
    xdg-desktop-portal-gnome 2>/dev/null)" \
  "output box $box, wev's surface $surface"

# In the scope GNOME starts the program in, and named to the portal by the
# bench itself: the portal knows it as the program either way.
timeout -k 5 900 systemd-run --user --scope --quiet --unit="app-gnome-$app_id-bench-$$" -- \
  "$bench" --wev "$pipe" --box "$box" --surface "$surface" --runs "$runs" --pause "$pause" \
  --patience 300 >"$out" 2>&1 &
bench_pid=$!

pipes=$(mktemp -d "$XDG_RUNTIME_DIR/remote.XXXXXX")
mkfifo "$pipes/in" "$pipes/out"
/usr/bin/python3 "$tests/e2e/wayland/form_remote13.py" <"$pipes/in" >"$pipes/out" 2>>"$SCRATCH/remote.log" &
exec {remote_in}>"$pipes/in" {remote_out}<"$pipes/out"
# use-checks.sh's `remote` talks through these.
# shellcheck disable=SC2034
REMOTE=("$remote_out" "$remote_in")
# GNOME's "Remote Desktop" dialog, answered as a user would: over AT-SPI,
# else on the keyboard (the switch, then "Share"), as it has the focus.
answered_by_keyboard() {
  local key
  for key in tab space tab tab enter; do
    guest_vinput "key $key" || return 1
    sleep 1
  done
}
if ! remote desktop-switch-on "Allow Remote Interaction" 180 || ! remote desktop-press "Share" 60; then
  echo "the dialog was not answered over AT-SPI: on the keyboard instead"
  answered_by_keyboard || kill "$bench_pid" 2>/dev/null
fi
exec {remote_in}>&- {remote_out}<&-

wait "$bench_pid"
status=$?
cat "$out"
exec {hold}<&-
desktop_stop
exit "$status"
