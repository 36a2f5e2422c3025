#!/usr/bin/env bash
# Points held on a scaled screen are clicked where they were held: the
# program from its Debian 13 package on one desktop of the Debian 13 machine,
# its screen at 1920x1080 and scaled as a user scales it (run there by
# tests/guest/debian13/run.sh; runs as the logged-in test user):
#   desktop-scale.sh sway|weston|gnome|kde SETUP...
# SETUP names a scaling of desktop.sh's desktop_scale; several run one after
# the other on the same desktop, the program started anew for each, through
# scale-steps.sh's scaled_use. desktop-use.sh runs the same steps after the
# typical use, on the desktop it started; weston reads its scale only at its
# start, so its scale runs here.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop-steps.sh"
source "$here/scale-steps.sh"
desktop=${1:?usage: desktop-scale.sh sway|weston|gnome|kde SETUP...}
shift
app_id=com.quillmere.Vardelin
entry=/usr/share/applications/$app_id.desktop

step_started=$(guest_elapsed_ms)
echo "time: boot to the logged-in session $step_started ms"

[ -f "$entry" ] || die "the package is not installed: no $entry"
[ $# -gt 0 ] || die "no screen setup named"
export DESKTOP_MODE=1920x1080
[ "$desktop" = weston ] && export DESKTOP_WESTON_SCALE=2
desktop_start "$desktop" || exit 1
step "$desktop.start"
guest_start_vinput || exit 1
desktop_mouse_settled || exit 1
desktop_leave_overview || exit 1
start_remote
for setup in "$@"; do
  scaled_use "$setup" || die "$setup"
done
desktop_stop
exit "$fail"
