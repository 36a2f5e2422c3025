# The test machines' own devices on a running compositor, for scenarios that
# source session.sh (or debian13/desktop.sh), ../e2e/checks.sh and
# ../e2e/wayland/use-checks.sh and started the compositor and
# vardelin_vinput: vinput's keyboard and mouse, made as the test user, reach
# wev. rig_checks NAME LOG INTO starts wev with its output in LOG, and ends it
# again; INTO LOG is the machine's way of bringing the pointer over wev. A
# chord arrives as its keys, a relative move moves the pointer by exactly
# that much, and a click lands at the point the move led to.

# wev binds a new keyboard and pointer each time the seat's devices change,
# so an event may appear once per binding: presence is what counts.
rig_saw() { grep -qE "$2" "$1"; }

rig_checks() {
  local name=$1 log=$2 into=$3 x y
  expect "$name: the compositor holds the mouse open" yes \
    "$(guest_compositor_has_device "$(guest_vinput_node mouse)" && echo yes)"
  guest_start_wev "$log" || return 1
  step "$name.wev-focused"

  # wev prints XKB key codes: the kernel's plus 8.
  guest_vinput "key ctrl+s" || return 1
  guest_wait_for "ctrl released in wev" 30 rig_saw "$log" 'key: 37; state: 0' || return 1
  expect "$name: ctrl+s as its keys, in order" "37 1 39 1 39 0 37 0" \
    "$(awk '/wl_keyboard\] key:/ && !seen[$5]++ { sub(/;/, "", $9); printf "%s%s %s", sep, $9, $11; sep = " " }' \
      "$log")"

  "$into" "$log" || return 1
  read -r x y <<<"$(pointer_at "$log")"
  guest_vinput "move 25 -10" || return 1
  guest_wait_for "the pointer at $((x + 25)),$((y - 10))" 30 \
    pointer_moved_to "$log" "$((x + 25)) $((y - 10))" || return 1
  guest_vinput "click left" || return 1
  guest_wait_for "the release in wev" 30 rig_saw "$log" 'button: 272 \(left\), state: 0' || return 1
  expect "$name: press and release at the point the move led to" \
    "$((x + 25)) $((y - 10)) pressed released" \
    "$(awk '/wl_pointer\] (enter|motion):/ { sub(/.*x, y: /, ""); split($0, p, /[.,] */); at = p[1] " " p[3] }
            /button: 272/ { at = at " " ($NF == "(pressed)" ? "pressed" : "released") }
            END { print at }' "$log")"
  step "$name.checks"
  kill "$GUEST_WEV_PID" 2>/dev/null
  wait "$GUEST_WEV_PID" 2>/dev/null
  GUEST_WEV_PID=
}
