#!/usr/bin/env bash
# The test machine itself, on sway (two 1280x800 outputs side by side) and on
# weston: vardelin_vinput's keyboard and mouse, made as the test user, reach
# wev; a chord arrives as its keys, a relative move moves the pointer by
# exactly that much, and a click lands at the point the move led to. Prints
# how long each step took. Run in the guest by run.sh.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../session.sh"
source "$here/../../e2e/checks.sh"
source "$here/../../e2e/wayland/use-checks.sh"
source "$here/../rig-checks.sh"

step_started=$(guest_elapsed_ms)
echo "time: boot $step_started ms (the guest's kernel start to this script)"

# Wherever the pointer starts, the first move brings it into wev's surface.
pointer_known() { [ -n "$(pointer_at "$1")" ]; }
pointer_into_wev_by_a_move() {
  guest_vinput "move 40 30" && guest_wait_for "the pointer in wev" 30 pointer_known "$1"
}

check_input() {
  local name=$1
  # vinput first: wev, mapped afterwards, finds a pointer on the seat at once.
  guest_start_vinput || return 1
  step "$name.vinput-ready"
  rig_checks "$name" "$SCRATCH/wev-$name.log" pointer_into_wev_by_a_move
}

guest_setup || exit 1
step setup

guest_start_sway || exit 1
step sway.start
check_input sway || exit 1
guest_stop_compositor
step sway.stop

guest_start_weston || exit 1
step weston.start
check_input weston || exit 1
guest_stop_compositor
step weston.stop

exit "$fail"
