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

step_started=$(guest_elapsed_ms)
echo "time: boot $step_started ms (the guest's kernel start to this script)"



# wev binds a new keyboard and pointer each time the seat's devices change,
# so an event may appear once per binding: presence is what counts.
saw() { grep -qE "$2" "$1"; }

check_input() {
  local name=$1 log=$SCRATCH/wev-$1.log x y
  # vinput first: wev, mapped afterwards, finds a pointer on the seat at once.
  guest_start_vinput || return 1
  step "$name.vinput-ready"
  expect "$name: the compositor holds the mouse open" yes \
    "$(guest_compositor_has_device "$(guest_vinput_node mouse)" && echo yes)"
  guest_start_wev "$log" || return 1
  step "$name.wev-focused"

  # wev prints XKB key codes: the kernel's plus 8.
  guest_vinput "key ctrl+s" || return 1
  guest_wait_for "ctrl released in wev" 30 saw "$log" 'key: 37; state: 0' || return 1
  expect "$name: ctrl+s as its keys, in order" "37 1 39 1 39 0 37 0" \
    "$(awk '/wl_keyboard\] key:/ && !seen[$5]++ { sub(/;/, "", $9); printf "%s%s %s", sep, $9, $11; sep = " " }' \
      "$log")"

  # Wherever the pointer starts, the first move brings it into wev's surface.
  guest_vinput "move 40 30" || return 1
  guest_wait_for "the pointer in wev" 30 test -n "$(pointer_at "$log")" || return 1
  read -r x y <<<"$(pointer_at "$log")"
  guest_vinput "move 25 -10" || return 1
  guest_wait_for "the pointer at $((x + 25)),$((y - 10))" 30 \
    pointer_moved_to "$log" "$((x + 25)) $((y - 10))" || return 1
  guest_vinput "click left" || return 1
  guest_wait_for "the release in wev" 30 saw "$log" 'button: 272 \(left\), state: 0' || return 1
  expect "$name: press and release at the point the move led to" \
    "$((x + 25)) $((y - 10)) pressed released" \
    "$(awk '/wl_pointer\] (enter|motion):/ { sub(/.*x, y: /, ""); split($0, p, /[.,] */); at = p[1] " " p[3] }
            /button: 272/ { at = at " " ($NF == "(pressed)" ? "pressed" : "released") }
            END { print at }' "$log")"
  step "$name.checks"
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
