#!/usr/bin/env bash
# The Debian 13 machine itself, on one desktop:
#   rig-check.sh sway|weston|gnome|kde
# started from the test user's autologin session through logind, with the
# session's target and variables in place, and checked by ../../rig-checks.sh.
# Prints how long each step took, from the kernel's start on. Run in the
# guest by debian13/run.sh; the desktops' typical-use scenario
# (tests/e2e/wayland/desktop-use.sh) runs the same checks first.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../desktop.sh"
source "$here/../../../e2e/checks.sh"
source "$here/../../../e2e/wayland/use-checks.sh"
source "$here/../../rig-checks.sh"
desktop=${1:?usage: rig-check.sh sway|weston|gnome|kde}

step_started=$(guest_elapsed_ms)
echo "time: boot to the logged-in session $step_started ms"

desktop_start "$desktop" || exit 1
step "$desktop.start"
# vinput first: wev, mapped afterwards, finds a pointer on the seat at once.
guest_start_vinput || exit 1
desktop_mouse_settled || exit 1
step "$desktop.vinput-ready"
desktop_leave_overview || exit 1
rig_checks "$desktop" "$SCRATCH/wev-$desktop.log" desktop_pointer_into_wev || exit 1
desktop_stop
exit "$fail"
