#!/usr/bin/env bash
# Screens that change while the list runs, on sway in the Debian 13 machine,
# with the program from its Debian 13 package (run there by
# tests/guest/debian13/run.sh as the logged-in test user):
#   live-screens.sh CHANGE...
# Two points held with Ctrl+S over wev (a left and a right click) are saved
# and replayed with F8; while the list runs the screens change: a second
# screen comes left of the first (the first one's origin moves), goes again,
# the first is scaled to 200 %, and its resolution changes (the CHANGEs
# added-left, removed, scale-200, mode-1920x1080, in their order). After each
# change, the ticks that begin after it must press the same spots, as wev
# sees them, as a program started anew on the changed screens with the same
# set.dat: a point is a number on the desktop, whatever the layout before.
# Each fresh start is then the running program for the next change. One
# boot, one desktop start. The program's window lives on an output of its
# own, right of the others, so no click ever lands on it. By hand (as root,
# after scripts/package.sh and building vardelin_vinput):
#   VARDELIN_GUEST_TOOLS=$PWD/build/linux/tests/guest VARDELIN_GUEST_TIMEOUT=900 \
#   VARDELIN_GUEST_DEBS="dist/vardelin_*~deb13u1_amd64.deb dist/vardelin-uinput_*~deb13u1_all.deb" \
#   tests/guest/debian13/run.sh tests/e2e/wayland/live-screens.sh scale-200 mode-1920x1080
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
desktop=sway
app_id=com.quillmere.Vardelin
entry=/usr/share/applications/$app_id.desktop
source "$here/desktop-steps.sh"

step_started=$(guest_elapsed_ms)
echo "time: boot to the logged-in session $step_started ms"
first="150 150" second="600 350"

# The wev on each output, by its log: the buttons are read from all of them.
wevs=()
# start_wev_on OUTPUT LOG: a wev filling OUTPUT's workspace.
start_wev_on() {
  swaymsg focus output "$1" >/dev/null || return 1
  guest_start_wev "$2" || return 1
  wevs+=("$2")
  wev_pids[$2]=$GUEST_WEV_PID
}
declare -A wev_pids

# The outputs as sway lays them out, one a line: NAME X Y WIDTH HEIGHT SCALE.
outputs() {
  swaymsg -t get_outputs -r | python3 -c '
import json, sys
for o in json.load(sys.stdin):
    if o.get("active"):
        r = o["rect"]
        print(o["name"], r["x"], r["y"], r["width"], r["height"], o["scale"])'
}

# Ctrl+S with the pointer at the desktop point X,Y over wev, then OPTION and
# "添加"; the fields must show X,Y.
hold_and_add() {
  local x=$1 y=$2
  guest_vinput "move $((x - pointer_x)) $((y - pointer_y))" || return 1
  pointer_x=$x pointer_y=$y
  guest_wait_for "wev to show the pointer at $x,$y" 10 pointer_moved_to "${wevs[0]}" \
    "$((x - wev_x)) $((y - wev_y))" || return 1
  guest_vinput "key ctrl+s" || return 1
  remote wait-text "鼠标坐标 X" "$x" && remote wait-text "鼠标坐标 Y" "$y" || return 1
  echo "ok: Ctrl+S holds $x,$y"
  remote press "radio button" "$3" && remote press "push button" "添加"
}

# The first whole tick whose left press comes after the compositor time
# AFTER (ms), as "LEFT_X LEFT_Y LEFT_WEV / RIGHT_X RIGHT_Y RIGHT_WEV"; SKIP
# such ticks are passed over first. Empty while there is none.
tick_after() {
  buttons "${wevs[@]}" | awk -v after="$1" -v skip="${2:-0}" '
    $2 == 272 && $3 == 1 && $1 > after { left = $4 " " $5 " " $6; have = 1; next }
    $2 == 273 && $3 == 1 && have { if (skip-- <= 0) { print left " / " $4 " " $5 " " $6; exit } have = 0 }'
}
has_tick_after() { [ -n "$(tick_after "$@")" ]; }

# F8 with the list loaded; true once a whole tick came after AFTER.
run_list() {
  guest_vinput "key f8" || return 1
  guest_wait_for "a whole tick" 90 has_tick_after "$1"
}
stop_list() {
  guest_vinput "key f9" && remote wait-status "已经停止..."
}

# The program anew, on its own output; but for the first start, with the
# saved list.
start_program() {
  swaymsg focus output "$park" >/dev/null || return 1
  start_as_desktop "$SCRATCH/program-$1.log" || return 1
  remote window || return 1
  [ "$1" = first ] && return 0
  remote press "push button" "加载" && remote entries &&
    expect "$1: 加载 reads the saved list" "$entries" "$remote_answer"
}

# change NAME SWAYMSG...: the screens changed with the list running; the
# ticks that begin after it, and the first tick of a program started anew
# on the changed screens with set.dat, as wev saw them, must press alike.
# The new start keeps running for the next change.
change() {
  local name=$1 changed live later fresh started running status
  shift
  remote status && running=$remote_answer
  swaymsg "$@" >/dev/null || die "$name: swaymsg $*"
  changed=$(guest_elapsed_ms)
  outputs >"$SCRATCH/outputs-$name.txt"
  echo "$name: $(tr '\n' ';' <"$SCRATCH/outputs-$name.txt")"
  if ! guest_wait_for "two whole ticks after $name" 60 has_tick_after "$changed" 1; then
    # What the program and the compositor say, for the record.
    remote status
    echo "$name: no whole ticks after the change; the status bar: \"$remote_answer\";" \
      "the program holds $(opened /dev/uinput) uinput device(s); sway's pointers:" \
      "$(swaymsg -t get_inputs | grep -c 'Type: *Mouse')"
    buttons "${wevs[@]}" | tail -n 8
    die "$name: no ticks after the change"
  fi
  live=$(tick_after "$changed") later=$(tick_after "$changed" 1)
  remote status && status=$remote_answer
  expect "$name: the program holds one virtual pointer" 1 "$(opened /dev/uinput)"
  stop_list || die "$name: F9"
  quit || die "$name: the program did not end"
  step "$name.live"
  start_program "$name" || die "$name: the program did not start anew"
  started=$(guest_elapsed_ms)
  run_list "$started" || die "$name: no tick after a new start"
  fresh=$(tick_after "$started")
  step "$name.fresh"
  expect "$name: the status bar says nothing new" "$running" "$status"
  echo "$name: after the change: $live, then $later; a new start: $fresh"
  expect "$name: the first tick after the change presses as a new start does" "$fresh" "$live"
  expect "$name: so does the one after it" "$fresh" "$later"
}

[ -f "$entry" ] || die "the package is not installed: no $entry"
desktop_start sway || exit 1
step sway.start
guest_start_vinput || exit 1
# The program's own output, right of the others and smaller than the first:
# the box of all screens, which the uinput device spans, follows the first.
park=HEADLESS-1
swaymsg create_output >/dev/null &&
  swaymsg output "$park" mode 800x600 position 2000 0 >/dev/null || die "no output for the program"
start_wev_on Virtual-1 "$SCRATCH/wev-Virtual-1.log" || exit 1
log=${wevs[0]}
locate_wev "$log" || die "wev is not in the output's middle"
step wev
start_remote
start_program first || die "the window never showed up on the AT-SPI bus"
# sway's focus took the pointer to the program's output: back over wev.
locate_wev "$log" || die "wev lost the pointer"
read -r first_x first_y <<<"$first"
read -r second_x second_y <<<"$second"
hold_and_add "$first_x" "$first_y" "左键单击" || die "the first point"
hold_and_add "$second_x" "$second_y" "右键单击" || die "the second point"
entries="$first_x|$first_y|leftclick;$second_x|$second_y|rightclick"
remote press "push button" "保存" || die "保存"
guest_wait_for "set.dat" 30 test -s "$HOME/.local/share/vardelin/set.dat" || die "no set.dat"
step held
run_list "$(guest_elapsed_ms)" || die "the list did not run"
echo "before the changes: $(tick_after 0)"

for name in "$@"; do
  case $name in
    # A second screen, first right of the others with a wev of its own, then
    # moved left of the first, which moves right: the first one's origin
    # moves, and the points now lie on the new screen.
    added-left)
      swaymsg create_output >/dev/null || die "create_output"
      added=HEADLESS-2
      swaymsg output "$added" mode 1280x800 position 2800 0 >/dev/null || die "$added"
      start_wev_on "$added" "$SCRATCH/wev-$added.log" || exit 1
      change added-left "output $park position 2600 0; output Virtual-1 position 1280 0; output $added position 0 0"
      ;;
    # Gone again, and the first screen back at the origin.
    removed)
      kill "${wev_pids[$SCRATCH/wev-$added.log]}" 2>/dev/null
      change removed "output $added unplug; output Virtual-1 position 0 0; output $park position 2000 0"
      ;;
    scale-200) change scale-200 output Virtual-1 scale 2 ;;
    mode-1920x1080) change mode-1920x1080 output Virtual-1 mode 1920x1080 ;;
    *) die "no change named $name" ;;
  esac
done
stop_list || fail=1
quit || fail=1
desktop_stop
exit "$fail"
