#!/usr/bin/env bash
# The program from its Debian 13 package, started as the desktop starts it,
# in the Debian 13 machine (run there by tests/guest/debian13/run.sh with the
# package in VARDELIN_GUEST_DEBS; runs as the logged-in test user):
#   desktop-start.sh sway|weston|gnome|kde
# Its desktop entry's command runs as each desktop runs it: on GNOME in a
# transient scope app-gnome-com.quillmere.Vardelin-PID.scope, on KDE in
# app-com.quillmere.Vardelin-PID.scope, on sway through sway's exec, on
# weston as the session's child. The window shows up over AT-SPI, the status
# bar is printed, and Ctrl+S on the user's keyboard holds the point under the
# pointer, over wev, where the second mouse put it; "退出程序" ends it.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../guest/debian13/desktop.sh"
source "$here/../checks.sh"
desktop=${1:?usage: desktop-start.sh sway|weston|gnome|kde}
app_id=com.quillmere.Vardelin
entry=/usr/share/applications/$app_id.desktop

step_started=$(guest_elapsed_ms)
echo "time: boot to the logged-in session $step_started ms"
step() {
  local now
  now=$(guest_elapsed_ms)
  echo "time: $1 $((now - step_started)) ms"
  step_started=$now
}
die() {
  echo "FAIL: $*"
  [ -f "$SCRATCH/program.log" ] && { echo "--- program.log"; tail -n 30 "$SCRATCH/program.log"; }
  exit 1
}

remote() {
  local answer
  (IFS=$'\t'; echo "$*") >&"${REMOTE[1]}"
  if ! read -r -t 120 answer <&"${REMOTE[0]}"; then
    echo "FAIL: no answer from the AT-SPI helper to: $*"
    return 1
  fi
  case $answer in
    ok*) remote_answer=${answer#ok} remote_answer=${remote_answer# } ;;
    *) echo "$answer (to: $*)"; return 1 ;;
  esac
}

pointer_at() {
  grep -E 'wl_pointer\] (enter|motion):' "$1" 2>/dev/null | tail -n1 |
    sed -E 's/.*x, y: ([-0-9]+)\.[0-9]+, ([-0-9]+)\.[0-9]+$/\1 \2/'
}

# The desktop entry's command, its field codes dropped.
entry_command() {
  sed -n 's/^Exec=//p' "$entry" | head -n1 | sed -E 's/ ?%[fFuUdDnNickvm]//g'
}

# As the desktop starts it; the program's pid in $program (on sway, found by
# its command line, as sway's exec runs it apart).
start_as_desktop() {
  local command
  command=$(entry_command)
  [ -n "$command" ] || die "no Exec line in $entry"
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  case $desktop in
    gnome) systemd-run --user --scope --unit="app-gnome-$app_id-$$" -- $command \
      >"$SCRATCH/program.log" 2>&1 & program=$! ;;
    kde) systemd-run --user --scope --unit="app-$app_id-$$" -- $command \
      >"$SCRATCH/program.log" 2>&1 & program=$! ;;
    sway)
      swaymsg "exec QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 $command >$SCRATCH/program.log 2>&1" >/dev/null ||
        die "swaymsg exec"
      guest_wait_for "the program's process" 60 pgrep -u "$GUEST_UID" -x "${command##*/}" || return 1
      program=$(pgrep -u "$GUEST_UID" -x "${command##*/}")
      ;;
    weston) $command >"$SCRATCH/program.log" 2>&1 & program=$! ;;
  esac
}

[ -f "$entry" ] || die "the package is not installed: no $entry"
desktop_start "$desktop" || exit 1
step "$desktop.start"
guest_start_vinput || exit 1
desktop_leave_overview || exit 1
step vinput
log=$SCRATCH/wev.log
# Weston's kiosk shell shows the last window over the others: there wev
# comes after the program.
if [ "$desktop" != weston ]; then
  guest_start_wev "$log" || exit 1
  step wev
fi

[ "$desktop" = sway ] && swaymsg "for_window [app_id=\"$app_id\"] floating enable" >/dev/null
start_as_desktop || die "the program did not start"
if [ "$desktop" = gnome ] || [ "$desktop" = kde ]; then
  scope=$( [ "$desktop" = gnome ] && echo "app-gnome-$app_id-$$" || echo "app-$app_id-$$")
  # systemd-run moves itself into the scope, then execs the command.
  in_scope() { grep -q "/$scope.scope\$" "/proc/$program/cgroup"; }
  guest_wait_for "the program in $scope.scope" 30 in_scope
  expect "the program runs in the desktop's scope for its app id" "$scope.scope" \
    "$(sed -n 's#^0::.*/\([^/]*\.scope\)$#\1#p' "/proc/$program/cgroup" 2>/dev/null)"
fi
pipes=$(mktemp -d "$XDG_RUNTIME_DIR/remote.XXXXXX")
mkfifo "$pipes/in" "$pipes/out"
/usr/bin/python3 "$here/form_remote13.py" <"$pipes/in" >"$pipes/out" 2>>"$SCRATCH/remote.log" &
exec {remote_in}>"$pipes/in" {remote_out}<"$pipes/out"
REMOTE=("$remote_out" "$remote_in")
remote window || die "the window never showed up on the AT-SPI bus"
step program.start
remote status && echo "status bar: \"$remote_answer\""
if [ "$desktop" = weston ]; then
  guest_start_wev "$log" || exit 1
  step wev
fi

# The pointer at a desktop point clear of the program's window: over wev on
# sway and weston, where wev fills the output; GNOME and KDE place it in the
# middle, so there the desktop under the pointer is the background.
before=$(grep -c 'wl_pointer\] motion' "$log")
guest_vinput "move -9000 -9000" && guest_vinput "move 150 150" || die "the second mouse"
if [ "$desktop" = sway ] || [ "$desktop" = weston ]; then
  moved() { [ "$(grep -c 'wl_pointer\] motion' "$log")" -gt "$before" ]; }
  guest_wait_for "the pointer in wev" 30 moved || die "the pointer never reached wev"
fi
guest_vinput "key ctrl+s" || die "Ctrl+S"
if remote wait-text "鼠标坐标 X" 150 && remote wait-text "鼠标坐标 Y" 150; then
  echo "ok: Ctrl+S holds the point under the pointer, 150,150"
else
  remote text "鼠标坐标 X" && echo "the field X shows \"$remote_answer\""
  fail=1
fi
step ctrl-s

remote press "push button" "退出程序" || fail=1
guest_wait_for "the program to end" 60 sh -c "! kill -0 $program 2>/dev/null" || fail=1
step exit
desktop_stop
exit "$fail"
