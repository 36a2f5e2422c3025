# The Debian 13 machine's own devices on a running desktop, for scenarios
# that source ../desktop.sh, ../../e2e/checks.sh and
# ../../e2e/wayland/use-checks.sh and started the desktop and
# vardelin_vinput: vinput's keyboard and mouse, made as the test user, reach
# wev, which rig_checks LOG starts with its output in LOG and ends again. A
# chord arrives as its keys, a relative move moves the pointer by exactly that
# much, and a click lands at the point the move led to.

rig_saw() { grep -qE "$2" "$1"; }

# Into the bottom left corner (KDE opens its overview in the top left one),
# where the compositor stops the pointer, then to the output's middle, where
# every desktop here places or stretches wev. A first report of wev's may be
# stale, so the point counts only once a move of ours brought a new one.
rig_pointer_into_wev() {
  local log=$1 before
  guest_vinput "move -9000 9000" || return 1
  before=$(pointer_events "$log")
  guest_vinput "move 640 -399" || return 1
  guest_wait_for "the pointer in wev" 30 pointer_events_more_than "$log" "$before"
}

rig_checks() {
  local log=$1 x y
  expect "$DESKTOP: the compositor holds the mouse open" yes \
    "$(guest_compositor_has_device "$(guest_vinput_node mouse)" && echo yes)"
  guest_start_wev "$log" || return 1
  step "$DESKTOP.wev-focused"

  # wev prints XKB key codes: the kernel's plus 8.
  guest_vinput "key ctrl+s" || return 1
  guest_wait_for "ctrl released in wev" 30 rig_saw "$log" 'key: 37; state: 0' || return 1
  expect "$DESKTOP: ctrl+s as its keys, in order" "37 1 39 1 39 0 37 0" \
    "$(awk '/wl_keyboard\] key:/ && !seen[$5]++ { sub(/;/, "", $9); printf "%s%s %s", sep, $9, $11; sep = " " }' \
      "$log")"

  rig_pointer_into_wev "$log" || return 1
  read -r x y <<<"$(pointer_at "$log")"
  guest_vinput "move 25 -10" || return 1
  guest_wait_for "the pointer at $((x + 25)),$((y - 10))" 30 \
    pointer_moved_to "$log" "$((x + 25)) $((y - 10))" || return 1
  guest_vinput "click left" || return 1
  guest_wait_for "the release in wev" 30 rig_saw "$log" 'button: 272 \(left\), state: 0' || return 1
  expect "$DESKTOP: press and release at the point the move led to" \
    "$((x + 25)) $((y - 10)) pressed released" \
    "$(awk '/wl_pointer\] (enter|motion):/ { sub(/.*x, y: /, ""); split($0, p, /[.,] */); at = p[1] " " p[3] }
            /button: 272/ { at = at " " ($NF == "(pressed)" ? "pressed" : "released") }
            END { print at }' "$log")"
  step "$DESKTOP.checks"
  kill "$GUEST_WEV_PID" 2>/dev/null
  wait "$GUEST_WEV_PID" 2>/dev/null
  GUEST_WEV_PID=
}
