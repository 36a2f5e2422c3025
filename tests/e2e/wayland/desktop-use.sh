#!/usr/bin/env bash
# The typical use of the program from its Debian 13 package on one desktop of
# the Debian 13 machine (run there by tests/guest/debian13/run.sh with the
# packages in VARDELIN_GUEST_DEBS; runs as the logged-in test user):
#   desktop-use.sh sway|weston|gnome|kde [SETUP...]
# First the machine's own keyboard and mouse are checked on the desktop
# (../../guest/rig-checks.sh), then the program is used, then, on
# the same desktop, each SETUP of desktop.sh's desktop_scale follows as
# desktop-scale.sh runs it: one boot and one desktop start for all three.
# The desktop entry's command runs as each desktop runs it: on GNOME in a
# transient scope app-gnome-com.quillmere.Vardelin-PID.scope, on KDE in
# app-com.quillmere.Vardelin-PID.scope, on sway through sway's exec, on
# weston as the session's child. wev is the target, vardelin_vinput the
# user's keyboard and second mouse, and the window is read and pressed over
# AT-SPI.
#
# First start: on GNOME and KDE the desktop asks the user whether the program
# may click, and the status bar says so; GNOME asks about the keys as well.
# GNOME's dialogs are answered over AT-SPI ("Allow Remote Interaction", then
# "Share"; "Add"), KDE's with Enter on the keyboard. Then Ctrl+S holds three
# points over wev, F8 replays them in whole ticks with their waits, F9 stops
# them, "保存" writes set.dat. Each desktop's route is checked on the
# program's open files: on GNOME and KDE no /dev/uinput (the package's
# optional udev rule is not even installed) and, once the portal has bound
# the keys, no keyboard; on sway and weston the virtual pointer and the
# keyboards. Second start: "加载" reads the list back, and F8 clicks at once
# with nobody answering anything.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop-steps.sh"
source "$here/scale-steps.sh"
source "$here/../../guest/rig-checks.sh"
desktop=${1:?usage: desktop-use.sh sway|weston|gnome|kde [SETUP...]}
shift
app_id=com.quillmere.Vardelin
entry=/usr/share/applications/$app_id.desktop
log=$SCRATCH/wev-1.log
wevs=("$log")

step_started=$(guest_elapsed_ms)
echo "time: boot to the logged-in session $step_started ms"

# wev has the keyboard and the compositor passes the machine's devices on: a
# Shift typed there shows in wev before the pointer is moved (wev prints the
# kernel's key codes plus 8).
wev_saw_shift() { grep -q 'key: 50; state: 0' "$log"; }
wev_has_the_keyboard() {
  guest_vinput "key shift" && guest_wait_for "Shift to reach wev" 30 wev_saw_shift
}

# True when the pointer, moved to the desktop point X,Y, shows in wev there:
# no other window covers the point. From where locate_wev left it, by
# relative moves only: KWin at times loses a move that follows one into a
# corner.
wev_shows() {
  guest_vinput "move $(($1 - pointer_x)) $(($2 - pointer_y))" || return 1
  pointer_x=$1 pointer_y=$2
  guest_wait_for "wev to show the pointer at $1,$2" 10 pointer_moved_to "$log" "$(($1 - wev_x)) $(($2 - wev_y))"
}

# Two desktop points over wev and clear of the program's window, in $first
# and $second: on sway wev fills the output under the floating window, on
# weston it is shown over everything; on GNOME and KDE both windows are
# placed in the middle, so two of wev's inner corners.
choose_points() {
  local found=() point
  if [ "$desktop" = sway ] || [ "$desktop" = weston ]; then
    first="900 500" second="150 150"
    return 0
  fi
  for point in "$((wev_x + 580)) $((wev_y + 60))" "$((wev_x + 60)) $((wev_y + 420))" \
    "$((wev_x + 60)) $((wev_y + 60))" "$((wev_x + 580)) $((wev_y + 420))"; do
    # shellcheck disable=SC2086
    wev_shows $point >/dev/null && found+=("$point")
    [ ${#found[@]} -eq 2 ] && break
  done
  [ ${#found[@]} -eq 2 ] || return 1
  first=${found[0]} second=${found[1]}
}

# Ctrl+S with the pointer at X,Y; the fields must show X,Y, then OPTION is
# chosen and "添加" pressed.
hold_and_add() {
  local x=$1 y=$2 option=$3
  wev_shows "$x" "$y" || return 1
  guest_vinput "key ctrl+s" || return 1
  remote wait-text "鼠标坐标 X" "$x" && remote wait-text "鼠标坐标 Y" "$y" || return 1
  echo "ok: Ctrl+S holds the point under the pointer, $x,$y"
  remote press "radio button" "$option" && remote press "push button" "添加"
}

[ -f "$entry" ] || die "the package is not installed: no $entry"
desktop_start "$desktop" || exit 1
step "$desktop.start"
guest_start_vinput || exit 1
desktop_mouse_settled || exit 1
desktop_leave_overview || exit 1
step vinput
rig_checks "$desktop" "$SCRATCH/wev-rig.log" desktop_pointer_into_wev || die "the machine's keyboard and mouse on $desktop"
# Weston's kiosk shell shows the last window over the others: there wev
# comes after the program.
if [ "$desktop" != weston ]; then
  guest_start_wev "$log" || exit 1
  wev_has_the_keyboard && locate_wev "$log" || die "wev is not in the output's middle"
  step wev
fi

[ "$desktop" = sway ] && swaymsg "for_window [app_id=\"^${app_id//./\\.}\$\"] floating enable" >/dev/null
# What the portals answered, for the record when a check fails.
dbus-monitor --session "type='signal',interface='org.freedesktop.portal.Request'" \
  >"$SCRATCH/portal-answers.log" 2>&1 &
start_as_desktop "$SCRATCH/program.log" || die "the program did not start"
if [ "$desktop" = gnome ] || [ "$desktop" = kde ]; then
  scope=$( [ "$desktop" = gnome ] && echo "app-gnome-$app_id-$$-0" || echo "app-$app_id-$$-0")
  # systemd-run moves itself into the scope, then execs the command.
  in_scope() { grep -q "/$scope.scope\$" "/proc/$program/cgroup"; }
  guest_wait_for "the program in $scope.scope" 30 in_scope
  expect "the program runs in the desktop's scope for its app id" "$scope.scope" \
    "$(sed -n 's#^0::.*/\([^/]*\.scope\)$#\1#p' "/proc/$program/cgroup" 2>/dev/null)"
fi
start_remote
remote window || die "the window never showed up on the AT-SPI bus"
if [ "$desktop" = sway ]; then
  expect "sway knows the window by the desktop entry's name" "$app_id" "$(sway_app_id_of "$program")"
fi
step program.start
answer_the_desktop || die "the desktop's questions"
step answered
remote status
echo "status bar: \"$remote_answer\""
case $remote_answer in
  *不能点击* | *热键* | *桌面*) expect "no notice: the clicks and the keys work" "" "$remote_answer" ;;
esac
if [ "$desktop" = weston ]; then
  guest_start_wev "$log" || exit 1
  wev_has_the_keyboard && locate_wev "$log" || die "wev is not in the output's middle"
  step wev
fi

choose_points || die "no two points over wev clear of the program's window"
read -r first_x first_y <<<"$first"
read -r second_x second_y <<<"$second"
hold_and_add "$first_x" "$first_y" "左键单击" || die "the first entry"
first_surface=$(pointer_at "$log")
hold_and_add "$second_x" "$second_y" "右键单击" || die "the second entry"
second_surface=$(pointer_at "$log")
hold_and_add "$first_x" "$first_y" "移动鼠标" || die "the third entry"
entries="$first_x|$first_y|leftclick;$second_x|$second_y|rightclick;$first_x|$first_y|movemouse"
remote entries
expect "the list holds the three held points" "$entries" "$remote_answer"
step entries

before=$(presses)
guest_vinput "key f8" || die "F8"
guest_wait_for "two whole ticks" 120 presses_at_least $((before + 4)) ||
  die "the list was not replayed: $(presses) presses"
uinput=$(opened /dev/uinput) keyboards=$(opened /dev/input/event)
guest_vinput "key f9" || die "F9"
remote wait-status "已经停止..." || die "F9 did not stop the list"
guest_wait_for "whole ticks" 30 whole_ticks
stopped=$(events)
step run
# Stopped means no click after: a tick in progress ended before the stop.
sleep 3
expect "F9 stopped the list: no button after it" "$stopped" "$(events)"
buttons "${wevs[@]}" >"$SCRATCH/buttons.txt"
check_ticks "$SCRATCH/buttons.txt" "$first_surface" wev-1 "$second_surface" wev-1 || fail=1
case $desktop in
  gnome | kde)
    expect "$desktop: the clicks go through the desktop, not /dev/uinput" 0 "$uinput"
    expect "$desktop: the keys come from the desktop's portal, no keyboard is read" 0 "$keyboards"
    ;;
  *)
    expect "$desktop: the clicks go through the virtual pointer" 1 "$uinput"
    expect "$desktop: the keys are read from the keyboards" yes "$([ "$keyboards" -gt 0 ] && echo yes)"
    ;;
esac

remote press "push button" "保存" || fail=1
set_dat=$HOME/.local/share/vardelin/set.dat
guest_wait_for "set.dat" 30 test -s "$set_dat" || fail=1
expect "保存 writes the three entries to the user's data folder" "${entries//;/ }" \
  "$(tr -d '\r' <"$set_dat" | tr '\n' ' ' | sed 's/ $//')"

quit || fail=1
step exit

# Second start: what the user allowed stands, so nobody answers anything.
start_as_desktop "$SCRATCH/program-again.log" || die "the program did not start again"
remote window || die "the second start never showed up"
remote press "push button" "加载" || fail=1
remote entries
expect "加载 reads the list back" "$entries" "$remote_answer"
[ "$desktop" = gnome ] && window_shot gnome-100
if [ "$desktop" = weston ]; then
  # The kiosk shell shows the program over wev now: a new wev over it.
  kill "$GUEST_WEV_PID" 2>/dev/null
  log=$SCRATCH/wev-2.log wevs=("$SCRATCH/wev-2.log")
  guest_start_wev "$log" || exit 1
fi
before=$(events)
guest_vinput "key f8" || die "F8"
if guest_wait_for "a button without a dialog answered" 120 events_more_than "$before"; then
  expect "the second start clicks at the first point with no question asked" \
    "272 1 $first_surface $(basename "$log" .log)" \
    "$(buttons "${wevs[@]}" | sed -n "$((before + 1))p" | cut -d' ' -f2-6)"
else
  remote status
  echo "FAIL: no click on the second start; the status bar says \"$remote_answer\""
  fail=1
fi
guest_vinput "key f9" || die "F9"
remote wait-status "已经停止..." || fail=1
quit || fail=1
step again

if [ "$desktop" = gnome ]; then
  echo "title bar: $(grep -h -o 'Button layout changed to: .*' "$SCRATCH"/program*.log | sort -u | tr '\n' ' ')"
fi

# The same desktop scaled: the program asks nothing any more.
kill "$GUEST_WEV_PID" 2>/dev/null
for setup in "$@"; do
  scaled_use "$setup" || die "$setup"
done
desktop_stop
exit "$fail"
