#!/usr/bin/env bash
# The typical use of the Linux program on a real Wayland compositor, in the
# test machine (run there by tests/guest/run.sh, as root): the program as a
# native Wayland client, wev (a Wayland client nobody here wrote) as the
# target, vardelin_vinput as the user's keyboard and second mouse, and the
# window read and pressed over AT-SPI as a screen reader does.
#   typical-use.sh PROGRAM RULES sway|weston
# RULES is the udev rule the package installs. On sway the two outputs sit
# side by side and each has a wev; on weston one output and one wev.
#
# Ctrl+S holds the point under the pointer (on sway, on the second output),
# "添加" adds it; F8 typed while wev has the focus starts the list, F9 stops
# it; wev sees every button at the right surface point, in whole ticks, with
# the waits between; after another mouse moved the pointer away, a point the
# virtual pointer already stood on is reached again; "保存" writes set.dat;
# "退出程序" ends the program with exit code 0. Last, without access to
# /dev/uinput and the keyboards the status bar says so.
set -uo pipefail
program_file=$1 rules=$2 compositor=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../guest/session.sh"
source "$here/../checks.sh"
source "$here/use-checks.sh"

step_started=$(guest_elapsed_ms)

start_session_bus() {
  local bus=$GUEST_RUNTIME_DIR/bus
  guest_spawn_as_user "$SCRATCH/session-bus.log" dbus-daemon --session --nofork \
    --address="unix:path=$bus"
  guest_wait_for "the session bus" 30 test -S "$bus" || return 1
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$bus
  # The accessibility bus and its registry, as a desktop session starts them.
  guest_spawn_as_user "$SCRATCH/at-spi.log" /usr/libexec/at-spi-bus-launcher \
    --launch-immediately --a11y=1
}

start_program() {
  local log=$1
  guest_spawn_as_user "$log" env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    ASAN_OPTIONS=detect_leaks=0 LANG=C.UTF-8 "$program_file"
  program=$GUEST_SPAWNED_PID
}

# Moves the user's second mouse to a desktop point: into the top left corner
# first, where the compositor stops it, then by the point's offsets (pointer
# acceleration is off).
pointer_to() {
  guest_vinput "move -9000 -9000" && guest_vinput "move $1 $2"
}

# F8, then F9 once the run has brought a button; that first button, as
# BUTTON STATE X Y WEV, in $first_button. (Not in a subshell: vinput's pipes
# do not reach one.)
first_button_of_a_run() {
  local before
  before=$(events)
  first_button=
  guest_vinput "key f8" &&
    guest_wait_for "a button" 60 events_more_than "$before" &&
    guest_vinput "key f9" &&
    remote wait-status "已经停止..." &&
    first_button=$(buttons "${wevs[@]}" | sed -n "$((before + 1))p" | cut -d' ' -f2-6)
}

# Ctrl+S with the pointer at X,Y over wev LOG; the fields must show X,Y, then
# OPTION is chosen and "添加" pressed.
hold_and_add() {
  local x=$1 y=$2 log=$3 option=$4
  pointer_to "$x" "$y" || return 1
  guest_wait_for "the pointer in $(basename "$log")" 30 test -n "$(pointer_at "$log")" || return 1
  guest_vinput "key ctrl+s" || return 1
  remote wait-text "鼠标坐标 X" "$x" && remote wait-text "鼠标坐标 Y" "$y" || return 1
  echo "ok: Ctrl+S holds the point under the pointer, $x,$y"
  remote press "radio button" "$option" && remote press "push button" "添加"
}

guest_setup "$rules" || exit 1
case $compositor in
  sway) guest_start_sway ;;
  weston) guest_start_weston ;;
  *) die "no compositor named $compositor" ;;
esac || exit 1
step "$compositor.start"
# The keyboard and the second mouse before the program, which reads the
# keyboards it finds at its start.
guest_start_vinput || exit 1
start_session_bus || exit 1
step session

# The desktop entry's name, which the program's window carries.
app_id=com.quillmere.Vardelin
if [ "$compositor" = sway ]; then
  # Floating, in the middle of the first output, clear of the points below.
  swaymsg "for_window [app_id=\"^${app_id//./\\.}\$\"] floating enable" >/dev/null
fi
start_program "$SCRATCH/program.log"
# Through two pipes of its own: bash keeps one coprocess at a time, and
# vinput has it.
# The shared scratch folder cannot hold pipes.
pipes=$(mktemp -d /run/remote.XXXXXX)
mkfifo "$pipes/in" "$pipes/out"
guest_run_as_user /usr/bin/python3 "$here/form_remote.py" <"$pipes/in" \
  >"$pipes/out" 2>>"$SCRATCH/remote.log" &
exec {remote_in}>"$pipes/in" {remote_out}<"$pipes/out"
REMOTE=("$remote_out" "$remote_in")
remote window || die "the window never showed up on the AT-SPI bus"
if [ "$compositor" = sway ]; then
  expect "sway knows the window by the desktop entry's name" "$app_id" "$(sway_app_id_of "$program")"
fi
step program.start
remote status
case $remote_answer in
  *不能点击* | *热键*) expect "no notice: the virtual pointer and the keys work" "" "$remote_answer" ;;
  *) echo "ok: the status bar has nothing to say about the desktop" ;;
esac

# Targets. On sway: wev-1 fills the first output under the floating window,
# wev-2 the second; points chosen clear of the window. On weston: one wev in
# front of everything.
if [ "$compositor" = sway ]; then
  guest_start_wev "$SCRATCH/wev-1.log" || exit 1
  swaymsg focus output HEADLESS-2 >/dev/null
  guest_start_wev "$SCRATCH/wev-2.log" || exit 1
  first=(1680 300 "$SCRATCH/wev-2.log") second=(150 150 "$SCRATCH/wev-1.log")
else
  guest_start_wev "$SCRATCH/wev-1.log" || exit 1
  first=(900 500 "$SCRATCH/wev-1.log") second=(150 150 "$SCRATCH/wev-1.log")
fi
wevs=("$SCRATCH"/wev-*.log)
step targets

# Three entries: a left click where the first hold was, a right click at the
# second, and a move back to the first, so each tick ends where the next
# begins.
hold_and_add "${first[@]}" "左键单击" || die "the first entry"
first_surface=$(pointer_at "${first[2]}")
hold_and_add "${second[@]}" "右键单击" || die "the second entry"
second_surface=$(pointer_at "${second[2]}")
hold_and_add "${first[@]}" "移动鼠标" || die "the third entry"
remote entries
expect "the list holds the three held points" \
  "${first[0]}|${first[1]}|leftclick;${second[0]}|${second[1]}|rightclick;${first[0]}|${first[1]}|movemouse" \
  "$remote_answer"
step entries

# F8 and F9 typed while wev has the focus: it gets the keys too (nothing
# grabs them), and the program acts on them.
focused=${first[2]}
# The capture's surfaces take the keyboard for a moment on sway, and where it
# goes once they are gone is the compositor's choice: F8 waits until wev says
# it has the keyboard.
has_keyboard() {
  grep -E 'wl_keyboard\] (enter|leave):' "$1" | tail -n1 | grep -q enter
}
focus_target() {
  if [ "$compositor" = sway ]; then
    swaymsg '[app_id="^wev$" workspace=2] focus' >/dev/null || return 1
  fi
  has_keyboard "$focused"
}
guest_wait_for "wev to have the keyboard" 30 focus_target || die "wev never had the keyboard"
before=$(presses)
guest_vinput "key f8" || die "F8"
guest_wait_for "two whole ticks" 120 presses_at_least $((before + 4)) ||
  die "the list was not replayed: $(presses) presses"
guest_vinput "key f9" || die "F9"
remote wait-status "已经停止..." || die "F9 did not stop the list"
# The last tick's buttons may still be on their way to wev.
guest_wait_for "whole ticks" 30 whole_ticks
# A click gives its window the focus: F9 goes to whichever wev has it then.
# wev may print a key after the program has acted on it.
wevs_got_f8_and_f9() {
  # grep reads the files itself: under pipefail, a grep -q that stops at the
  # first match would fail the pipe of a cat still writing.
  grep -q 'key: 74; state: 1' "$focused" && grep -q 'key: 75; state: 1' "${wevs[@]}"
}
guest_wait_for "wev to print F8 and F9" 30 wevs_got_f8_and_f9
expect "wev had the focus and got F8 and F9 as well" yes "$(wevs_got_f8_and_f9 && echo yes)"
stopped=$(events)
step run
# Stopped means no click after: a tick in progress ended before the stop.
sleep 3
expect "F9 stopped the list: no button after it" "$stopped" "$(events)"

buttons "${wevs[@]}" >"$SCRATCH/buttons.txt"
check_ticks "$SCRATCH/buttons.txt" "$first_surface" "$(basename "${first[2]}" .log)" \
  "$second_surface" "$(basename "${second[2]}" .log)" || fail=1

# The runner's last move put the virtual pointer on the first point. The
# user's mouse moves the pointer away; started again, the first click must
# still land on the first point, though its axis values are the same again.
guest_vinput "move 37 41" || die "the second mouse"
moved=$(awk -v p="$first_surface" 'BEGIN { split(p, q, " "); print q[1] + 37, q[2] + 41 }')
guest_wait_for "the pointer moved away to $moved" 30 pointer_moved_to "${first[2]}" "$moved" ||
  die "the second mouse did not move the pointer"
first_button_of_a_run
expect "after the mouse moved it away, the click lands on the point again" \
  "272 1 $first_surface $(basename "${first[2]}" .log)" "$first_button"
step again

remote press "push button" "保存" || fail=1
set_dat=$GUEST_HOME/.local/share/vardelin/set.dat
guest_wait_for "set.dat" 30 test -s "$set_dat" || fail=1
expect "保存 writes the three entries to the user's data folder" \
  "${first[0]}|${first[1]}|leftclick ${second[0]}|${second[1]}|rightclick ${first[0]}|${first[1]}|movemouse" \
  "$(tr -d '\r' <"$set_dat" | tr '\n' ' ' | sed 's/ $//')"
# The screens change: sway's second output moves below the first, so the
# desktop is now 1280x1600 and the virtual pointer is made again to span it.
if [ "$compositor" = sway ]; then
  swaymsg output HEADLESS-2 position 0 800 || die "the output did not move"
  guest_wait_for "the second output below the first" 30 \
    sh -c "swaymsg -p -t get_outputs | grep -q 'Position: 0,800'" || die "the output did not move"
  remote press "push button" "清空" || fail=1
  hold_and_add 600 1100 "$SCRATCH/wev-2.log" "左键单击" || die "the entry on the moved output"
  left_surface=$(pointer_at "$SCRATCH/wev-2.log")
  guest_vinput "move 50 50" || die "the second mouse"
  first_button_of_a_run
  expect "after the screens moved, a click on the moved output lands on its point" \
    "272 1 $left_surface wev-2" "$first_button"
  step screens-moved
fi

remote press "push button" "退出程序" || fail=1
status=0
guest_wait_for "the program to end" 60 sh -c "! kill -0 $program 2>/dev/null" || fail=1
wait "$program" || status=$?
expect "退出程序 ends the program with exit code 0" 0 "$status"
step exit

# Without access to /dev/uinput, nor to any keyboard, and with no shortcuts
# service on the bus, the window says both, and goes on.
chmod 0600 /dev/uinput /dev/input/event*
start_program "$SCRATCH/program-no-access.log"
remote window || die "the second start never showed up"
remote wait-status "不能点击：无权使用 /dev/uinput，请安装 Vardelin 的 udev 规则后重新打开 Vardelin；此桌面不提供全局热键，请使用窗口中的按钮" || fail=1
remote press "push button" "退出程序" || fail=1
guest_wait_for "the program to end" 60 sh -c "! kill -0 $program 2>/dev/null" || fail=1
chmod 0660 /dev/uinput /dev/input/event*
step no-access

guest_stop_compositor
exit "$fail"
