#!/usr/bin/env bash
# The X11 program while its screen changes resolution, on a resizable nested
# X server (Xephyr, on with-xvfb.sh's display; Xvfb itself cannot change its
# size), with xev as the target:
#   live-screens.sh PROGRAM
# Two points held with Ctrl+S (a left and a right click) are saved and
# replayed with F8; while the list runs the screen goes from 800x600 to
# 1024x768, then to 640x480, where the second point lies off the screen.
# The ticks after each change must press where a program started anew on
# the changed screen with the same set.dat presses, as xev sees them. Skips
# (77) without Xephyr or xrandr.
set -euo pipefail
program_file=$1
for tool in Xephyr xrandr xev xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "skip: no $tool"; exit 77; }
done

work=$(mktemp -d)
mkdir -p "$work/home"
pids=()
cleanup() {
  # The server last: its clients end without complaint.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/../checks.sh"

exec 4>"$work/display"
Xephyr -displayfd 4 -screen 800x600 -resizeable -nolisten tcp >"$work/xephyr.log" 2>&1 &
pids+=($!)
wait_for test -s "$work/display" || { echo "FAIL: Xephyr did not start"; exit 1; }
export DISPLAY=:$(cat "$work/display")
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export ASAN_OPTIONS=detect_leaks=0 # the toolkit keeps caches for the life of the process

# The target fills the largest screen, under the program's window; a second
# xev watches the root's properties, whose changes carry the server's time.
stdbuf -oL xev -geometry 1024x768+0+0 -event button >"$work/xev.log" &
pids+=($!)
stdbuf -oL xev -root -event property >"$work/root.log" &
pids+=($!)
xev_up() { xdotool search --onlyvisible --name '^Event Tester$' >/dev/null 2>&1; }
wait_for xev_up || { echo "FAIL: no xev window"; exit 1; }

program=
start_program() {
  "$program_file" >>"$work/program.log" 2>&1 &
  program=$!
  pids+=("$program")
  window=
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name 'Vardelin-' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "FAIL: no window"; exit 1; }
  # Between the points, and whole on the smallest screen: no click lands on
  # it, and its buttons stay in reach.
  xdotool windowmove --sync "$window" 200 0
  origin_x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print $4 }')
  origin_y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ { print $4 }')
}
# A control of the settings page by its place in the window (the page lies
# at 4,105, below the banner and the tabs).
click_at() { xdotool mousemove $((origin_x + $1)) $((origin_y + $2)) click 1; }
click_settings() { click_at $((4 + $1)) $((105 + $2)); }
quit() {
  click_at 301 420 # "退出程序"
  for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  wait "$program" || { echo "FAIL: the program did not end well"; fail=1; }
}

# The server's time now: a property change on the root, as xev saw it.
marks() { grep -c '(VARDELIN_MARK), time' "$work/root.log" || true; }
marks_more_than() { [ "$(marks)" -gt "$1" ]; }
server_time() {
  local before
  before=$(marks)
  xprop -root -f VARDELIN_MARK 32c -set VARDELIN_MARK "$before"
  wait_for marks_more_than "$before" || { echo "FAIL: xev saw no property change" >&2; return 1; }
  sed -n 's/.*(VARDELIN_MARK), time \([0-9]*\),.*/\1/p' "$work/root.log" | tail -n1
}

# The presses xev saw, one a line: TIME BUTTON X,Y (the root's point).
presses() {
  awk '/^ButtonPress/ { p = 1; next }
    p && /root:\(/ { match($0, /time [0-9]+/); t = substr($0, RSTART + 5, RLENGTH - 5)
      match($0, /root:\([0-9-]+,[0-9-]+\)/); at = substr($0, RSTART + 6, RLENGTH - 7) }
    p && /button [0-9]/ { match($0, /button [0-9]+/); print t, substr($0, RSTART + 7, RLENGTH - 7), at; p = 0 }' \
    "$work/xev.log"
}
# The first whole tick (a left press, then a right one) whose left press
# comes after the server time AFTER, SKIP such ticks passed over first.
tick_after() {
  presses | awk -v after="$1" -v skip="${2:-0}" '
    $2 == 1 && $1 > after { left = $3; have = 1; next }
    $2 == 3 && have { if (skip-- <= 0) { print "left " left " right " $3; exit } have = 0 }'
}
has_tick_after() { [ -n "$(tick_after "$@")" ]; }
# F8; the server's time just before it in $list_since.
run_list() {
  list_since=$(server_time)
  xdotool key F8
  for _ in $(seq 3); do wait_for has_tick_after "$list_since" && return 0; done
  return 1
}
stop_list() { xdotool key F9; sleep 2.5; }

start_program
capture() { # x y option-left option-top
  click_settings "$3" "$4"
  xdotool mousemove "$1" "$2"
  sleep 0.4
  xdotool key --clearmodifiers ctrl+s
  sleep 0.3
  click_settings 197 155 # "添加"
  sleep 0.3
}
capture 100 100 85 84  # left click
capture 700 500 229 84 # right click
click_settings 197 227 # "保存"
wait_for test -s "$HOME/.local/share/vardelin/set.dat" || { echo "FAIL: no set.dat"; exit 1; }
run_list || { echo "FAIL: the list did not run"; exit 1; }
echo "800x600: $(tick_after 0)"

# change SIZE: the screen resized while the list runs; the ticks after it and
# the first of a new start on the resized screen press alike.
change() {
  local since live later fresh
  xrandr -s "$1" 2>/dev/null
  expect "the screen is $1 now" "$1" "$(xdpyinfo | sed -n 's/ *dimensions: *\([0-9x]*\) .*/\1/p')"
  since=$(server_time)
  for _ in $(seq 3); do wait_for has_tick_after "$since" 1 && break; done
  live=$(tick_after "$since") later=$(tick_after "$since" 1)
  stop_list
  quit
  start_program
  click_settings 197 251 # "加载"
  run_list || { echo "FAIL: $1: no tick after a new start"; fail=1; }
  fresh=$(tick_after "$list_since")
  echo "$1: after the change: $live, then $later ($SECONDS s)"
  expect "$1: the first tick after the change presses as a new start does" "$fresh" "$live"
  expect "$1: so does the one after it" "$fresh" "$later"
}
change 1024x768
change 640x480
stop_list
quit
exit "$fail"
