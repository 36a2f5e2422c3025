#!/usr/bin/env bash
# The second user's part of user-switch.sh, run once in that user's
# autologin session on the second console (run.sh's
# VARDELIN_GUEST13_SECOND_USER), with its files in $SCRATCH (/scratch/second):
# once the first user switches to this session, sway and a wev that has the
# focus, said by the file `ready`; it all ends when the file `done` comes.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../desktop.sh"
GUEST_UID=$(id -u) GUEST_USER=$(id -un) GUEST_HOME=$HOME GUEST_RUNTIME_DIR=$XDG_RUNTIME_DIR

session_active() { [ "$(loginctl show-session "$XDG_SESSION_ID" --property=Active --value)" = yes ]; }
echo "second user: $(id)"
guest_wait_for "this session in front" 480 session_active || exit 1
desktop_start sway || exit 1
guest_start_wev "$SCRATCH/wev.log" || exit 1
: >"$SCRATCH/ready"
guest_wait_for "the first user's scenario to end" 480 test -e "$SCRATCH/done"
desktop_stop
