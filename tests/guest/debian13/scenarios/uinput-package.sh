#!/usr/bin/env bash
# The optional package vardelin-uinput as a user installs it on a running
# Debian 13, and takes it away again. Run by debian13/run.sh with
# VARDELIN_GUEST13_NEW_USER=1 and both Debian 13 packages in
# VARDELIN_GUEST_DEBS, as the logged-in test user, on a machine as a new
# user's system is: no uinput module loaded, no rule for /dev/uinput, the
# user outside the input group, an administrator through sudo.
#   uinput-package.sh
# 1. apt installs both packages; at once, with no new login and no reboot,
#    the user at the seat may open /dev/uinput, and the program, started on
#    sway as sway starts it, clicks into wev where its list says. Without the
#    input group it reads no keyboard: its window's buttons load the list and
#    start it.
# 2. As at the next boot: the module unloaded, the static node made anew,
#    udev started again, the session brought to the front by a console
#    switch: the user gets /dev/uinput through the rule's static node.
# 3. apt purges vardelin-uinput: at once the user may not open /dev/uinput,
#    and still not after a switch to another console and back, when logind
#    gives the user at the seat access to whatever still carries the rule's
#    tag. The program, started again, says it cannot click, and clicks
#    nothing.
# 4. Another package's rule (a game controller package's) gives the same
#    access, and the module cannot be loaded, so udev cannot describe the
#    node: vardelin-uinput installed again, a boot's state, then purged. The
#    user at the seat keeps /dev/uinput, at once and after a console switch.
set -uo pipefail
here=$(cd "$(dirname "$0")/../../../e2e/wayland" && pwd)
source "$here/desktop-steps.sh"
desktop=sway
app_id=com.quillmere.Vardelin
entry=/usr/share/applications/$app_id.desktop
log=$SCRATCH/wev-1.log
wevs=("$log")
uinput=/dev/uinput
static_tag=/run/udev/static_node-tags/uaccess/uinput
no_uinput_notice="无权使用 /dev/uinput"

step_started=$(guest_elapsed_ms)
echo "time: boot to the logged-in session $step_started ms"

as_root() { sudo -n "$@"; }
yes_no() { "$@" >/dev/null 2>&1 && echo yes || echo no; }
# Opening it is all it takes to make input devices: the ioctls that follow
# need nothing more.
user_opens_uinput() { (exec 3<>"$uinput") 2>/dev/null; }
# Whether the kernel lets the user open it, without opening it: where the
# module cannot be loaded the open itself fails for want of a device.
user_may_open_uinput() { [ -r "$uinput" ] && [ -w "$uinput" ]; }
uinput_state() {
  echo "$uinput: $(stat -c '%A %U:%G' "$uinput" 2>&1); entries: $(getfacl --omit-header --numeric "$uinput" 2>/dev/null |
    grep '^user:[0-9]' | tr '\n' ' '); module: $(yes_no test -e /sys/class/misc/uinput); static node tag: $(yes_no test -L "$static_tag")"
}
in_group_input() { id -nG | tr ' ' '\n' | grep -qx input; }

session_active_is() {
  [ "$(loginctl show-session "$XDG_SESSION_ID" --property=Active --value 2>/dev/null)" = "$1" ]
}
# chvt N, which the machine's root lacks (kbd is not in it): the kernel's
# VT_ACTIVATE on the console.
chvt() {
  as_root /usr/bin/python3 -c 'import fcntl, os, sys
fcntl.ioctl(os.open("/dev/tty0", os.O_RDWR | os.O_NOCTTY), 0x5606, int(sys.argv[1]))' "$1"
}
# To the login prompt on the second console and back, as Ctrl+Alt+F2 and
# Ctrl+Alt+F1 do: logind takes the seat's devices from the session and gives
# them back.
switch_away_and_back() {
  chvt 2 && guest_wait_for "the session to leave the front" 30 session_active_is no &&
    chvt 1 && guest_wait_for "the session in front again" 30 session_active_is yes
}

# The surface origin of wev on the desktop, "X Y", from sway's tree.
wev_origin() {
  swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys
def walk(node):
    if node.get("app_id") == "wev":
        rect, window = node["rect"], node["window_rect"]
        print(rect["x"] + window["x"], rect["y"] + window["y"])
        sys.exit(0)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))
sys.exit(1)'
}

# Starts the program as sway starts it, and finds its window and status bar
# on the AT-SPI bus while it is idle: once the list runs, the window answers
# only between ticks, and a search through its controls would take minutes.
start_program() {
  start_as_desktop "$1" || die "the program did not start"
  remote window || die "the window never showed up on the AT-SPI bus"
  expect "sway knows the window by the desktop entry's name" "$app_id" "$(sway_app_id_of "$program")"
  remote status
  echo "status bar: \"$remote_answer\""
}

# Without keys nothing stops the list: the user closes the window, as sway's
# kill closes it; sway finds it by the desktop entry's name.
close_program() {
  swaymsg "[app_id=\"^${app_id//./\\.}\$\" pid=$program] kill" >/dev/null &&
    guest_wait_for "the program to end" 60 sh -c "! kill -0 $program 2>/dev/null" && remote gone
}

# --- the machine as a new user's is
expect "no uinput module is loaded" no "$(yes_no test -e /sys/class/misc/uinput)"
expect "no rule of the machine's own names uinput" "" "$(grep -ls uinput /etc/udev/rules.d/* 2>/dev/null)"
expect "the user is not in the input group" no "$(yes_no in_group_input)"
expect "before the install the user may not open $uinput" no "$(yes_no user_opens_uinput)"
uinput_state
[ "$fail" = 0 ] || die "the machine is not as a new user's system is"

# --- 1. install, and click at once
debs=(/scratch/debs/vardelin_*~deb13u1_amd64.deb /scratch/debs/vardelin-uinput_*~deb13u1_all.deb)
for deb in "${debs[@]}"; do
  [ -f "$deb" ] || die "no package $deb"
done
# The machine has no network: everything the packages need is in the root.
if ! as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "${debs[@]}" >"$SCRATCH/apt-install.log" 2>&1; then
  tail -n 30 "$SCRATCH/apt-install.log"
  die "apt-get install"
fi
step install
# apt has returned: nothing more is waited for.
expect "right after the install the user at the seat may open $uinput" yes "$(yes_no user_opens_uinput)"
uinput_state

desktop_start sway || exit 1
guest_start_wev "$log" || exit 1
step sway
origin=$(wev_origin) || die "wev is not in sway's tree"
read -r wev_x wev_y <<<"$origin"
# Clear of the program's window: sway floats a window of a fixed size in the
# output's middle.
first="900 500" second="150 150"
entries="900|500|leftclick;150|150|rightclick"
mkdir -p "$HOME/.local/share/vardelin"
printf '%s\r\n' ${entries//;/ } >"$HOME/.local/share/vardelin/set.dat"

start_remote
start_program "$SCRATCH/program.log"
step program.start
remote press "push button" "加载" || die "加载"
remote entries
expect "加载 reads the list" "$entries" "$remote_answer"
remote press "push button" "开始 F8" || die "开始 F8"
if guest_wait_for "a whole tick in wev" 60 presses_at_least 2; then
  expect "the clicks go through the virtual pointer" 1 "$(opened "$uinput")"
  read -r x y <<<"$first"
  read -r x2 y2 <<<"$second"
  expect "the tick's clicks land in wev where the list says" \
    "272 1 $((x - wev_x)) $((y - wev_y)) 272 0 $((x - wev_x)) $((y - wev_y)) 273 1 $((x2 - wev_x)) $((y2 - wev_y)) 273 0 $((x2 - wev_x)) $((y2 - wev_y))" \
    "$(buttons "${wevs[@]}" | head -n4 | cut -d' ' -f2-5 | tr '\n' ' ' | sed 's/ $//')"
else
  remote status
  echo "FAIL: no click after the install; the status bar says \"$remote_answer\""
  fail=1
fi
close_program || die "the program's window did not close"
step clicks

# The state of a boot: the module unloaded, the static node made anew, udev
# started again.
as_at_boot() {
  { [ ! -e /sys/class/misc/uinput ] || as_root modprobe -r uinput; } && as_root systemd-tmpfiles --create --boot --prefix="$uinput" &&
    as_root systemctl restart systemd-udevd.service
}

# --- 2. as at the next boot
if as_at_boot; then
  expect "udev, started with the rule, marks the static node" yes "$(yes_no test -L "$static_tag")"
  switch_away_and_back || die "the console switch"
  expect "after a boot with the package the user at the seat may open $uinput" yes "$(yes_no user_opens_uinput)"
else
  echo "FAIL: the machine could not be brought to the state of a boot"
  fail=1
fi
uinput_state
step boot

# --- 3. purge, and nothing comes back
if ! as_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y vardelin-uinput >"$SCRATCH/apt-purge.log" 2>&1; then
  tail -n 30 "$SCRATCH/apt-purge.log"
  die "apt-get purge"
fi
step purge
expect "right after the purge the user may not open $uinput" no "$(yes_no user_opens_uinput)"
uinput_state
switch_away_and_back || die "the console switch"
expect "after a console switch and back the user still may not open $uinput" no "$(yes_no user_opens_uinput)"
uinput_state
step switch

before=$(events)
start_program "$SCRATCH/program-again.log"
remote press "push button" "加载" || die "加载"
remote press "push button" "开始 F8" || die "开始 F8"
if guest_wait_for "the status bar to say the program cannot click" 30 status_has "$no_uinput_notice"; then
  echo "ok: the status bar says \"$remote_answer\""
else
  echo "FAIL: the status bar says \"$remote_answer\""
  fail=1
fi
# A tick lasts about 2 s with this list: two ticks' time.
sleep 4
expect "nothing is clicked after the purge" "$before" "$(events)"
close_program || fail=1
step again

# --- 4. another package's rule gives the same access: the purge leaves it
printf '%s\n' '# Virtual game pads, made in user space for the user at the seat.' \
  'SUBSYSTEM=="misc", KERNEL=="uinput", OPTIONS+="static_node=uinput", TAG+="uaccess"' |
  as_root tee /usr/lib/udev/rules.d/70-guest-game-pads.rules >/dev/null || die "the game pads' rule"
# As on a kernel that lacks the module: udev has no device to describe the
# node by, and the package's scripts cannot load one.
if [ -e /sys/class/misc/uinput ]; then
  as_root modprobe -r uinput || die "modprobe -r uinput"
fi
echo 'install uinput /bin/false' | as_root tee /etc/modprobe.d/guest-no-uinput.conf >/dev/null ||
  die "the module made unloadable"
# dpkg alone: apt has shown the way already, and takes a minute each time.
as_root dpkg -i /scratch/debs/vardelin-uinput_*~deb13u1_all.deb >"$SCRATCH/dpkg-install.log" 2>&1 ||
  { tail -n 30 "$SCRATCH/dpkg-install.log"; die "dpkg -i vardelin-uinput"; }
as_at_boot && switch_away_and_back || die "the state of a boot with both rules"
expect "udev cannot describe $uinput" no "$(yes_no udevadm info --query=property --name="$uinput")"
expect "with both rules the user at the seat may open $uinput" yes "$(yes_no user_may_open_uinput)"
uinput_state
as_root dpkg --purge vardelin-uinput >"$SCRATCH/dpkg-purge.log" 2>&1 ||
  { tail -n 30 "$SCRATCH/dpkg-purge.log"; die "dpkg --purge vardelin-uinput"; }
expect "right after the purge the game pads' rule still gives the user $uinput" yes "$(yes_no user_may_open_uinput)"
expect "the static node keeps the tag the game pads' rule gives it" yes "$(yes_no test -L "$static_tag")"
uinput_state
switch_away_and_back || die "the console switch"
expect "after a console switch and back the user still may open $uinput" yes "$(yes_no user_may_open_uinput)"
uinput_state
step shared
desktop_stop
exit "$fail"
