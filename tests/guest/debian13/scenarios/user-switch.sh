#!/usr/bin/env bash
# A real switch between two users' sessions at one seat, in the Debian 13
# machine (run by debian13/run.sh with the Debian 13 packages in
# VARDELIN_GUEST_DEBS and VARDELIN_GUEST13_SECOND_USER naming
# user-switch-second.sh; runs as the test user, logged in on the first
# console; the second user is logged in on the second):
#   user-switch.sh
# The first user's program clicks into wev on sway through its virtual
# pointer, a long list: a tick lasts over 30 s. Ctrl+Alt+F2 on the machine's
# keyboard, just after a tick began, brings the second user's session to the
# front, and F9 is typed there while that tick still runs. Then the second
# user has sway and wev: while that session is in front, nothing of the first
# user's clicks reaches the second user's window, and F9, Ctrl+S and F8 typed
# there reach the second user's wev and do nothing to the first user's
# program. Ctrl+Alt+F1 brings the first user's session back, and its clicks
# go on in its own wev: neither F9 stopped them.
set -uo pipefail
here=$(cd "$(dirname "$0")/../../../e2e/wayland" && pwd)
source "$here/desktop-steps.sh"
desktop=sway
app_id=com.quillmere.Vardelin
entry=/usr/share/applications/$app_id.desktop
log=$SCRATCH/wev-1.log
wevs=("$log")
second=$SCRATCH/second
second_wev=$second/wev.log

step_started=$(guest_elapsed_ms)
echo "time: boot to the logged-in session $step_started ms"

session_active_is() {
  [ "$(loginctl show-session "$XDG_SESSION_ID" --property=Active --value 2>/dev/null)" = "$1" ]
}
# The boot time in ms, the monotonic clock's on a machine that never sleeps
# (wev's times are the kernel's, on that clock); read in hundredths of a
# second, so late by up to 10 ms.
uptime_ms() {
  local uptime
  read -r uptime _ </proc/uptime
  echo $((10#${uptime/./} * 10 + 10))
}
second_buttons() { grep -c 'wl_pointer\] button:' "$second_wev" 2>/dev/null || true; }
# wev prints the kernel's key codes plus 8: F8 74, F9 75, s 39.
second_saw_key() { grep -q "key: $1; state: 0" "$second_wev"; }
finish() { : >"$second/done"; }
trap finish EXIT

[ -f "$entry" ] || die "the package is not installed: no $entry"
desktop_start sway || exit 1
guest_start_vinput || exit 1
guest_start_wev "$log" || exit 1
step sway
# Forty left clicks a tick, each at a point of its own and each followed by
# the program's pause of 800 ms: a tick lasts at least 32 s from its first
# click, long enough for a switch on a loaded machine. All are clear of the
# program's window: sway floats a window of a fixed size in the output's
# middle, which x 900 is right of.
entries=40 entry_pause_ms=800
list=$(for ((y = 200; y < 200 + entries * 10; y += 10)); do printf '900|%d|leftclick;' "$y"; done)
list=${list%;}
mkdir -p "$HOME/.local/share/vardelin"
printf '%s\r\n' ${list//;/ } >"$HOME/.local/share/vardelin/set.dat"
start_as_desktop "$SCRATCH/program.log" || die "the program did not start"
start_remote
remote window || die "the window never showed up on the AT-SPI bus"
remote press "push button" "加载" || die "加载"
remote entries
expect "加载 reads the list" "$list" "$remote_answer"
# The program chooses its key route a while after its start (it asks for a
# portal first): F8 typed before it reads the keyboards would be lost.
reads_keyboards() { [ "$(opened /dev/input/event)" -gt 0 ]; }
guest_wait_for "the program to read the keyboards" 60 reads_keyboards || die "no keyboard read"
guest_vinput "key f8" || die "F8"
guest_wait_for "two clicks in the first user's wev" 60 presses_at_least 2 || die "no clicks"
step clicking

# --- to the second user's session in the middle of a tick
# A tick begins with a click at the list's first point, where F8's first
# click was. wev's time of it is when the kernel took it, on the monotonic
# clock; each entry after it takes at least its pause.
first_y=$(buttons "${wevs[@]}" | awk '$3 == 1 { print $5; exit }')
tick_starts() { buttons "${wevs[@]}" | awk -v y="$first_y" '$3 == 1 && $5 == y'; }
tick_starts_more_than() { [ "$(tick_starts | wc -l)" -gt "$1" ]; }
guest_wait_for "a tick to begin" 120 tick_starts_more_than "$(tick_starts | wc -l)" || die "no new tick"
tick_began=$(tick_starts | tail -n1 | cut -d' ' -f1)
seen=$(uptime_ms)
guest_vinput "key ctrl+alt+f2" || die "Ctrl+Alt+F2"
guest_wait_for "the first user's session to leave the front" 60 session_active_is no ||
  die "Ctrl+Alt+F2 did not switch"
left=$(uptime_ms)
# The second user presses F9 at the keyboard the first user's program reads.
guest_vinput "key f9" || die "F9"
typed=$(uptime_ms)
switched=$(presses)
# What this shows needs the order the program saw: logind had said the
# session left the front before the tick's last entry, whose writes ask
# logind's word, and F9 came before the tick ended, while the program read no
# key (it reads them between ticks) and still held the keyboards.
last_entry=$((tick_began + (entries - 1) * entry_pause_ms))
tick_ends=$((tick_began + entries * entry_pause_ms))
echo "time: the tick began at $tick_began ms, wev showed it by $seen ms, the session left the front by" \
  "$left ms, F9 was in by $typed ms; the last entry comes at $last_entry ms and the tick ends at" \
  "$tick_ends ms at the earliest; the program holds $(opened /dev/input/event) keyboards"
expect "the switch came before the tick's last entry, and F9 before its end" yes \
  "$( ((left < last_entry && typed < tick_ends)) && echo yes || echo no)"
guest_wait_for "the second user's sway and wev" 180 test -e "$second/ready" ||
  { tail -n 20 "$second"/*.log; die "the second user's desktop"; }
step switch.away
holds_nothing() { [ "$(opened /dev/uinput)" = 0 ] && [ "$(opened /dev/input/event)" = 0 ]; }
# It lets go once the tick it heard of the switch in is over.
guest_wait_for "the program to let go of its virtual pointer and the keyboards" \
  $((entries * entry_pause_ms / 1000 + 30)) holds_nothing
expect "in the background the program holds no virtual pointer" 0 "$(opened /dev/uinput)"
expect "in the background the program reads no keyboard" 0 "$(opened /dev/input/event)"
# The second user types at the keyboard the first user's program would read.
for key in f9 ctrl+s f8; do
  guest_vinput "key $key" || die "$key"
done
guest_wait_for "the second user's wev to get F8" 30 second_saw_key 74 ||
  fail=1
expect "F9, Ctrl+S and F8 reached the second user's window" "yes yes yes" \
  "$(for code in 75 39 74; do second_saw_key "$code" && echo yes || echo no; done | xargs)"
# Five entries' time: whatever the program sent would show in the second
# user's wev, which fills that user's screen.
sleep 4
expect "nothing of the first user's clicks reaches the second user's window" 0 "$(second_buttons)"
expect "nor the first user's own window while it is in the background" "$switched" "$(presses)"
step background

# --- back to the first user's session
guest_vinput "key ctrl+alt+f1" || die "Ctrl+Alt+F1"
guest_wait_for "the first user's session in front again" 30 session_active_is yes ||
  die "Ctrl+Alt+F1 did not switch back"
# The program makes its virtual pointer again once the tick it heard of the
# switch in is over.
if ! guest_wait_for "the clicks to go on in the first user's wev" 120 presses_at_least $((switched + 2)); then
  remote status
  echo "the status bar says \"$remote_answer\""
  fail=1
fi
step switch.back
expect "the second user's F9 did not stop the first user's program" yes \
  "$( [ "$(presses)" -ge $((switched + 2)) ] && echo yes || echo no)"
expect "still nothing in the second user's window" 0 "$(second_buttons)"
guest_vinput "key f9" || die "F9"
remote wait-status "已经停止..." || fail=1
quit || fail=1
desktop_stop
exit "$fail"
