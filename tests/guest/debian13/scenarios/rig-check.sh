#!/usr/bin/env bash
# The Debian 13 machine itself, on one desktop:
#   rig-check.sh sway|weston|gnome|kde
# started from the test user's autologin session through logind, with the
# session's target and variables in place. vardelin_vinput's keyboard and
# mouse, made as the test user, reach wev: a chord arrives as its keys, a
# relative move moves the pointer by exactly that much, and a click lands at
# the point the move led to. Prints how long each step took, from the
# kernel's start on. Run in the guest by debian13/run.sh.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../desktop.sh"
source "$here/../../../e2e/checks.sh"
source "$here/../../../e2e/wayland/use-checks.sh"
desktop=${1:?usage: rig-check.sh sway|weston|gnome|kde}

step_started=$(guest_elapsed_ms)
echo "time: boot to the logged-in session $step_started ms"

saw() { grep -qE "$2" "$1"; }

# Into the bottom left corner (KDE opens its overview in the top left one),
# where the compositor stops the pointer, then to the output's middle, where
# every desktop here places or stretches wev. A first report of wev's may be
# stale, so the point counts only once a move of ours brought a new one.
pointer_into_wev() {
  local log=$1 before
  guest_vinput "move -9000 9000" || return 1
  before=$(pointer_events "$log")
  guest_vinput "move 640 -399" || return 1
  guest_wait_for "the pointer in wev" 30 pointer_events_more_than "$log" "$before"
}

log=$SCRATCH/wev-$desktop.log
desktop_start "$desktop" || exit 1
step "$desktop.start"
# vinput first: wev, mapped afterwards, finds a pointer on the seat at once.
guest_start_vinput || exit 1
desktop_mouse_settled || exit 1
step "$desktop.vinput-ready"
expect "$desktop: the compositor holds the mouse open" yes \
  "$(guest_compositor_has_device "$(guest_vinput_node mouse)" && echo yes)"
desktop_leave_overview || exit 1
guest_start_wev "$log" || exit 1
step "$desktop.wev-focused"

# wev prints XKB key codes: the kernel's plus 8.
guest_vinput "key ctrl+s" || exit 1
guest_wait_for "ctrl released in wev" 30 saw "$log" 'key: 37; state: 0' || exit 1
expect "$desktop: ctrl+s as its keys, in order" "37 1 39 1 39 0 37 0" \
  "$(awk '/wl_keyboard\] key:/ && !seen[$5]++ { sub(/;/, "", $9); printf "%s%s %s", sep, $9, $11; sep = " " }' \
    "$log")"

pointer_into_wev "$log" || exit 1
read -r x y <<<"$(pointer_at "$log")"
guest_vinput "move 25 -10" || exit 1
guest_wait_for "the pointer at $((x + 25)),$((y - 10))" 30 \
  pointer_moved_to "$log" "$((x + 25)) $((y - 10))" || exit 1
guest_vinput "click left" || exit 1
guest_wait_for "the release in wev" 30 saw "$log" 'button: 272 \(left\), state: 0' || exit 1
expect "$desktop: press and release at the point the move led to" \
  "$((x + 25)) $((y - 10)) pressed released" \
  "$(awk '/wl_pointer\] (enter|motion):/ { sub(/.*x, y: /, ""); split($0, p, /[.,] */); at = p[1] " " p[3] }
          /button: 272/ { at = at " " ($NF == "(pressed)" ? "pressed" : "released") }
          END { print at }' "$log")"
step "$desktop.checks"
desktop_stop
exit "$fail"
