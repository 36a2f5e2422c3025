#!/usr/bin/env bash
# Starts the installed /usr/bin/vardelin inside a Debian root as an ordinary
# user and drives it from outside as that user would, through the X server:
# "添加" then "保存" writes ~/.local/share/vardelin/set.dat; "清空", "加载",
# "添加" and "保存" find the loaded entry first; "清空" and "保存" leave the file
# empty; "退出程序" ends the program.
#   list-round-trip.sh ROOT USER
# Runs inside with-xvfb.sh; the root sees the display through its /tmp/.X11-unix.
set -euo pipefail
root=$1 user=$2

uid=$(awk -F: -v u="$user" '$1 == u { print $3 }' "$root/etc/passwd")
gid=$(awk -F: -v u="$user" '$1 == u { print $4 }' "$root/etc/passwd")
home=/home/$user
list=$root$home/.local/share/vardelin/set.dat
program=
cleanup() {
  if [ -n "$program" ] && kill -0 "$program" 2>/dev/null; then
    kill -9 "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
  fi
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

source "$(dirname "$0")/../e2e/checks.sh"

# The boxes the program has open besides its main window say why a save did
# not land.
windows_of_program() {
  local id
  for id in $(xdotool search --pid "$program" 2>/dev/null); do
    xdotool getwindowname "$id" 2>/dev/null || true
  done | sort -u | sed 's/^/  window: /'
}

# What identifies one written file: a save puts a new one in place.
signature() { stat -c '%i %.9Y %s' "$list" 2>/dev/null || echo none; }
changed_from() { [ "$(signature)" != "$1" ]; }

# Clicks on the settings page land at the control's centre: the page lies at
# 4,105 in the window (below the banner and the tabs), its buttons at x 176,
# 42 wide and 22 high.
click_at() { xdotool mousemove --sync $((origin_x + $1)) $((origin_y + $2)) click 1; }
click_button() { # top of the button in the page
  click_at $((4 + 176 + 21)) $((105 + $1 + 11))
}
add() { click_button 144; }
clear_list() { click_button 192; }
save() { click_button 216; }
load() { click_button 240; }
save_and_wait() { # what
  local before
  before=$(signature)
  save
  if ! wait_for changed_from "$before"; then
    echo "FAIL: $1: nothing written to $home/.local/share/vardelin/set.dat"
    windows_of_program
    exit 1
  fi
}

# The session a login would give the user: its own runtime folder.
runtime=/run/user/$uid
install -d -m 700 -o "$uid" -g "$gid" "$root$runtime"
chroot --userspec="$uid:$gid" --groups="$gid" "$root" /usr/bin/env -i HOME="$home" USER="$user" \
  LOGNAME="$user" PATH=/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$runtime" \
  /usr/bin/vardelin &
program=$!

# A child that ended stays a zombie until it is waited for.
exited() {
  local state
  state=$(awk '{ print $3 }' "/proc/$program/stat" 2>/dev/null || true)
  [ -z "$state" ] || [ "$state" = Z ]
}
window=
window_or_end() {
  window=$(xdotool search --onlyvisible --name 'Vardelin-' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] || exited
}
wait_for window_or_end
[ -n "$window" ] || { echo "FAIL: the installed program showed no window"; exit 1; }
expect "the program runs as $user, not root" "$uid" \
  "$(awk '/^Uid:/ { print $2 }' "/proc/$program/status")"
origin_x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print $4 }')
origin_y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ { print $4 }')

entry=$'^[0-9]+\\|[0-9]+\\|leftclick\r$'
add
save_and_wait "first save"
first=$(cat "$list")
expect "the saved list is one left-click entry, CR LF ended" "1 1" \
  "$(grep -cE "$entry" "$list" || true) $(wc -l <"$list")"
expect "set.dat belongs to $user" "$uid" "$(stat -c %u "$list")"
expect "nothing was written beside the program" "" "$(find "$root/usr/bin" -maxdepth 1 -iname set.dat)"

clear_list
load
add
save_and_wait "save after loading"
expect "the loaded entry comes first, the new one after it" "2 $first" \
  "$(grep -cE "$entry" "$list" || true) $(head -n1 "$list")"
expect "two entries and nothing else" 2 "$(wc -l <"$list")"

clear_list
save_and_wait "save after clearing"
expect "a cleared list saves an empty file" 0 "$(stat -c %s "$list")"

click_at $((264 + 37)) $((408 + 12))  # "退出程序"
if wait_for exited; then
  status=0
  wait "$program" || status=$?
  expect "退出程序 ends the program normally" 0 "$status"
else
  echo "FAIL: the program did not end on 退出程序"
  fail=1
fi
exit "$fail"
