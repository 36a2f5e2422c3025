# What the Wayland end-to-end scripts read from wev's logs and ask of the
# window over AT-SPI; sourced by a scenario that already sourced ../checks.sh
# and the guest's session.sh. The scenario sets `wevs` (the wev logs the
# buttons are read from), `REMOTE` (the AT-SPI helper's answer and command
# descriptors) and `step_started` (the guest's time of its start, in ms).

# step NAME: how long the step since the last one took.
step() {
  local now
  now=$(guest_elapsed_ms)
  echo "time: $1 $((now - step_started)) ms"
  step_started=$now
}

# die WHY: the failure, the program's last words, and the scenario's end.
die() {
  local file
  echo "FAIL: $*"
  for file in "$SCRATCH"/program*.log; do
    [ -f "$file" ] && { echo "--- $file"; tail -n 30 "$file"; }
  done
  exit 1
}

# The app id sway shows for the window of process PID; empty when it shows
# no window of that process.
sway_app_id_of() {
  swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys
def walk(node):
    if node.get("pid") == int(sys.argv[1]) and node.get("app_id") is not None:
        print(node["app_id"])
        sys.exit(0)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' "$1"
}

# The surface point wev saw last, as "X Y" in whole pixels.
pointer_at() {
  grep -E 'wl_pointer\] (enter|motion):' "$1" 2>/dev/null | tail -n1 |
    sed -E 's/.*x, y: ([-0-9]+)\.[0-9]+, ([-0-9]+)\.[0-9]+$/\1 \2/'
}
pointer_moved_to() { [ "$(pointer_at "$1")" = "$2" ]; }
# The number of wl_pointer events wev printed.
pointer_events() { grep -cE 'wl_pointer\] (enter|motion):' "$1"; }
pointer_events_more_than() { [ "$(pointer_events "$1")" -gt "$2" ]; }

# locate_wev LOG: where wev's surface begins on the desktop, in $wev_x $wev_y,
# and where the pointer is, in $pointer_x $pointer_y. Read from the surface
# point wev reports near the output's middle, where every desktop here places
# it. A report counts once a move of one pixel more shows in wev as one pixel
# more: the one before may have been stale. Where no report comes at all
# (KWin, just after wev came, sometimes loses the way back from the corner),
# the pointer goes there again. Needs the Debian 13 machine's desktop.sh.
locate_wev() {
  local log=$1 x y sx sy tries steps before
  for tries in 1 2 3; do
    x=640 y=400
    before=$(pointer_events "$log")
    desktop_pointer_to "$x" "$y" || return 1
    guest_wait_for "the pointer in wev" 10 pointer_events_more_than "$log" "$before" >/dev/null ||
      continue
    for steps in 1 2 3; do
      read -r sx sy <<<"$(pointer_at "$log")"
      guest_vinput "move 1 1" || return 1
      x=$((x + 1)) y=$((y + 1))
      if guest_wait_for "wev to follow the pointer" 10 pointer_moved_to "$log" "$((sx + 1)) $((sy + 1))" \
        >/dev/null; then
        wev_x=$((x - sx - 1)) wev_y=$((y - sy - 1)) pointer_x=$x pointer_y=$y
        return 0
      fi
    done
  done
  echo "FAIL: wev did not follow the pointer near the output's middle"
  return 1
}

# The buttons wev saw, one line each: TIME BUTTON STATE X Y WEV, where X Y is
# the surface point of the last enter or motion before it. wev binds a pointer
# again each time the seat's devices change, so an event may come once per
# binding: each (time, button, state) counts once.
buttons() {
  local log
  for log in "$@"; do
    awk -v wev="$(basename "$log" .log)" '
      /wl_pointer\] (enter|motion):/ { p = $0; sub(/.*x, y: /, "", p); split(p, q, /[.,] */); at = q[1] " " q[3] }
      /wl_pointer\] button:/ {
        t = $0; sub(/.*time: /, "", t); sub(/;.*/, "", t)
        b = $0; sub(/.*button: /, "", b); sub(/ .*/, "", b)
        s = $0; sub(/.*state: /, "", s); sub(/ .*/, "", s)
        if (!seen[t " " b " " s]++) print t, b, s, at, wev
      }' "$log"
  done | sort -s -n -k1,1
}
presses() { buttons "${wevs[@]}" | awk '$3 == 1' | wc -l; }
events() { buttons "${wevs[@]}" | wc -l; }
# For waits, which run their command again and again.
presses_at_least() { [ "$(presses)" -ge "$1" ]; }
events_more_than() { [ "$(events)" -gt "$1" ]; }
whole_ticks() { [ $(($(events) % 4)) -eq 0 ]; }

# check_ticks BUTTONS FIRST ONE SECOND TWO: the buttons in the file BUTTONS
# (as buttons() prints them) are whole ticks of the list "left click at
# FIRST, right click at SECOND, move back to FIRST", FIRST and SECOND being
# surface points "X Y" in the wev logs named ONE and TWO, with the list's
# waits between the clicks and between the ticks.
check_ticks() {
  awk -v first="$2" -v one="$3" -v second="$4" -v two="$5" '
  { n++; t[n] = $1; b[n] = $2; s[n] = $3; at[n] = $4 " " $5; w[n] = $6 }
  END {
    if (n < 8 || n % 4 != 0) { print "FAIL: " n " button events, not whole ticks"; exit 1 }
    for (i = 1; i <= n; i += 4) {
      if (b[i] != 272 || s[i] != 1 || at[i] != first || w[i] != one || b[i+1] != 272 || s[i+1] != 0 ||
          b[i+2] != 273 || s[i+2] != 1 || at[i+2] != second || w[i+2] != two || b[i+3] != 273 || s[i+3] != 0) {
        print "FAIL: tick at event " i ": " b[i] " " s[i] " at " at[i] " in " w[i] " / " b[i+2] " " s[i+2] " at " at[i+2] " in " w[i+2]
        exit 1
      }
      if (t[i+2] - t[i+1] < 800) { print "FAIL: " t[i+2] - t[i+1] " ms between the clicks"; exit 1 }
      if (i + 4 <= n && t[i+4] - t[i+3] < 1100) { print "FAIL: " t[i+4] - t[i+3] " ms between ticks"; exit 1 }
    }
    print "ok: wev got " n / 4 " whole ticks: left at " first " in " one ", right at " second " in " two ", with their waits"
  }' "$1"
}

# The form, over AT-SPI, through one long-lived helper (a Python start costs
# seconds in the test machine): remote COMMAND ARGS..., the answer's text in
# $remote_answer.
remote() {
  local answer
  (IFS=$'\t'; echo "$*") >&"${REMOTE[1]}"
  if ! read -r -t 240 answer <&"${REMOTE[0]}"; then
    echo "FAIL: no answer from the AT-SPI helper to: $*"
    return 1
  fi
  case $answer in
    ok*) remote_answer=${answer#ok} remote_answer=${remote_answer# } ;;
    *) echo "$answer (to: $*)"; return 1 ;;
  esac
}
