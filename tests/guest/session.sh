# A desktop session inside the test machine, for scenarios run by run.sh:
# sourced, as root, by a bash scenario. Every wait polls a condition; a wait
# that runs out says what it waited for and returns 1.
#
#   guest_setup [RULES...]          guest_user_env, guest_load_modules, guest_start_udev
#   guest_user_env                  the test user "tester" (uid 1000, groups tester, input)
#   guest_load_modules [NAME...]    uinput, evdev, bochs and any others named
#   guest_start_udev [RULES...]     udevd with the input group's uinput rule and these files
#   guest_start_sway                two 1280x800 headless outputs side by side
#   guest_start_weston              the drm backend on the emulated VGA, kiosk shell
#   guest_stop_compositor           and wev and vinput with it
#   guest_start_wev [LOG]           wev as the test user, waits until it has the focus
#   guest_start_vinput              vardelin_vinput as the test user, waits for "ready"
#   guest_vinput COMMAND            one command to it, waits for "ok"
#   guest_vinput_node keyboard|mouse  its device's /dev/input/eventN
#   guest_run_as_user CMD...        as the test user
#   guest_spawn_as_user LOG CMD...  the same in the background, pid in GUEST_SPAWNED_PID
#   guest_wait_for DESC SECONDS CMD...
#   guest_compositor_has_device NODE  whether the compositor holds NODE open
#   guest_elapsed_ms                milliseconds since the guest's kernel started
#
# The tools (vardelin_vinput, vardelin_launcher) come from $VARDELIN_GUEST_TOOLS,
# which run.sh passes in. After a compositor starts, WAYLAND_DISPLAY and
# XDG_RUNTIME_DIR are exported (SWAYSOCK too on sway), GUEST_COMPOSITOR_PID
# names it and its output goes to $SCRATCH/sway.log or $SCRATCH/weston.log.

# udevd and udevadm decline to work in a chroot unless told.
export SYSTEMD_IGNORE_CHROOT=1
GUEST_TOOLS=${VARDELIN_GUEST_TOOLS:-}
GUEST_UID=1000
GUEST_USER=tester
GUEST_HOME=/home/$GUEST_USER
GUEST_RUNTIME_DIR=/run/user/$GUEST_UID
GUEST_COMPOSITOR_PID=
GUEST_WEV_PID=

guest_has_tool() {
  [ -x "$GUEST_TOOLS/$1" ] && return 0
  echo "FAIL: no $1 in \"$GUEST_TOOLS\" (VARDELIN_GUEST_TOOLS names the build folder of tests/guest)"
  return 1
}

guest_elapsed_ms() {
  local uptime
  read -r uptime _ </proc/uptime
  echo $((${uptime/./} * 10))
}

guest_wait_for() {
  local what=$1 seconds=$2 deadline now
  shift 2
  # Counted in microseconds: under emulation the command itself takes time.
  deadline=$((${EPOCHREALTIME/./} + seconds * 1000000))
  until "$@" >/dev/null 2>&1; do
    now=${EPOCHREALTIME/./}
    if ((now > deadline)); then
      echo "FAIL: waited ${seconds} s for $what"
      return 1
    fi
    sleep 0.05
  done
}

guest_load_modules() {
  # bochs drives the standard VGA that run.sh gives the machine: weston's
  # drm backend needs its /dev/dri/card0.
  modprobe -a uinput evdev bochs "$@" || return 1
  guest_wait_for "/dev/uinput" 10 test -c /dev/uinput &&
    guest_wait_for "/dev/dri/card0" 30 test -c /dev/dri/card0
}

# The rules a user's system would carry come as files; the group rule is for
# the test user alone, who has no logind seat that uaccess could serve.
guest_start_udev() {
  local rules
  mkdir -p /run/udev/rules.d
  echo 'KERNEL=="uinput", SUBSYSTEM=="misc", GROUP="input", MODE="0660", OPTIONS+="static_node=uinput"' \
    >/run/udev/rules.d/70-guest-uinput-group.rules
  # Loading a driver for every emulated device costs seconds under emulation;
  # guest_load_modules loads the few that matter.
  : >/run/udev/rules.d/80-drivers.rules
  for rules in "$@"; do
    cp "$rules" /run/udev/rules.d/ || return 1
  done
  /lib/systemd/systemd-udevd --daemon || return 1
  udevadm trigger --type=devices --action=add \
    --subsystem-match=input --subsystem-match=drm --subsystem-match=misc &&
    udevadm settle --timeout=60
}

# In bash alone: each program started costs a tenth of a second or more
# under emulation.
guest_user_env() {
  local name password id members rest passwd=() group=()
  # The root is the host's under a writable overlay: the test user replaces
  # whatever holds uid 1000 there.
  while IFS=: read -r name password id rest; do
    [ "$name" = "$GUEST_USER" ] || [ "$id" = "$GUEST_UID" ] || passwd+=("$name:$password:$id:$rest")
  done </etc/passwd
  passwd+=("$GUEST_USER:x:$GUEST_UID:$GUEST_UID:Test user:$GUEST_HOME:/bin/bash")
  GUEST_INPUT_GID=
  while IFS=: read -r name password id members; do
    [ "$name" = "$GUEST_USER" ] || [ "$id" = "$GUEST_UID" ] && continue
    if [ "$name" = input ]; then
      GUEST_INPUT_GID=$id
      members=${members:+$members,}$GUEST_USER
    fi
    group+=("$name:$password:$id:$members")
  done </etc/group
  group+=("$GUEST_USER:x:$GUEST_UID:")
  if [ -z "$GUEST_INPUT_GID" ]; then
    GUEST_INPUT_GID=$((GUEST_UID + 1))
    group+=("input:x:$GUEST_INPUT_GID:$GUEST_USER")
  fi
  printf '%s\n' "${passwd[@]}" >/etc/passwd
  printf '%s\n' "${group[@]}" >/etc/group
  guest_as_user=(setpriv --reuid="$GUEST_UID" --regid="$GUEST_UID"
    --groups="$GUEST_UID,$GUEST_INPUT_GID"
    env HOME="$GUEST_HOME" USER="$GUEST_USER" LOGNAME="$GUEST_USER"
    XDG_RUNTIME_DIR="$GUEST_RUNTIME_DIR")
  install -d -o "$GUEST_UID" -g "$GUEST_UID" -m 0700 "$GUEST_HOME" "$GUEST_RUNTIME_DIR" || return 1
  export XDG_RUNTIME_DIR=$GUEST_RUNTIME_DIR
}

# The user first: udev resolves the input group when it reads its rules.
guest_setup() {
  guest_user_env && guest_load_modules && guest_start_udev "$@"
}

guest_run_as_user() {
  "${guest_as_user[@]}" "$@"
}

# guest_spawn_as_user LOG CMD...: in the background, its pid (the command's
# own, since each step execs the next) in GUEST_SPAWNED_PID.
guest_spawn_as_user() {
  local log=$1
  shift
  (exec "${guest_as_user[@]}" "$@" >"$log" 2>&1) &
  GUEST_SPAWNED_PID=$!
}

# seatd opens the DRM and input devices for the compositor, which runs as the
# test user; members of the input group may talk to it.
guest_start_seatd() {
  [ -S /run/seatd.sock ] && return 0
  seatd -g input >"$SCRATCH/seatd.log" 2>&1 &
  guest_wait_for "seatd's socket" 30 test -S /run/seatd.sock
}

# "NAME WIDTHxHEIGHT X,Y" for each output sway has, from one swaymsg.
guest_sway_outputs() {
  local line name= mode= listing
  listing=$(swaymsg -p -t get_outputs) || return 1
  while IFS= read -r line; do
    case $line in
      "Output "*) name=${line#Output } name=${name%% *} ;;
      "  Current mode: "*) mode=${line#  Current mode: } mode=${mode%% *} ;;
      "  Position: "*) echo "$name $mode ${line#  Position: }" ;;
    esac
  done <<<"$listing"
}

guest_sway_has_outputs() {
  [ "$(guest_sway_outputs)" = $'HEADLESS-1 1280x800 0,0\nHEADLESS-2 1280x800 1280,0' ]
}

guest_wayland_socket() {
  local socket
  for socket in "$GUEST_RUNTIME_DIR"/wayland-*; do
    [ -S "$socket" ] && basename "$socket" && return 0
  done
  return 1
}

guest_start_sway() {
  local config=$GUEST_HOME/sway.conf
  guest_start_seatd || return 1
  # Pointer acceleration off, so a relative move of N moves N pixels.
  cat >"$config" <<'EOF'
output HEADLESS-1 mode 1280x800 position 0 0
output HEADLESS-2 mode 1280x800 position 1280 0
input type:pointer accel_profile flat
input type:pointer pointer_accel 0
xwayland disable
EOF
  chown "$GUEST_UID:$GUEST_UID" "$config"
  guest_spawn_as_user "$SCRATCH/sway.log" env LIBSEAT_BACKEND=seatd \
    WLR_BACKENDS=headless,libinput WLR_HEADLESS_OUTPUTS=2 WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 sway -c "$config"
  GUEST_COMPOSITOR_PID=$GUEST_SPAWNED_PID
  export SWAYSOCK=$GUEST_RUNTIME_DIR/sway-ipc.$GUEST_UID.$GUEST_COMPOSITOR_PID.sock
  guest_wait_for "sway's IPC socket" 60 test -S "$SWAYSOCK" || return 1
  if ! guest_wait_for "sway's two outputs side by side" 60 guest_sway_has_outputs; then
    guest_sway_outputs
    return 1
  fi
  WAYLAND_DISPLAY=$(guest_wayland_socket) || {
    echo "FAIL: sway made no Wayland socket"
    return 1
  }
  export WAYLAND_DISPLAY
}

# guest_weston_ini FILE [MODE [SCALE]]: weston's configuration for the test
# machines. bochs offers 1280x800 (the default) and 1920x1080 among its modes;
# idle-time 0 keeps the screen on; without acceleration a relative move of N
# moves N pixels.
guest_weston_ini() {
  cat >"$1" <<EOF
[core]
idle-time=0

[output]
name=Virtual-1
mode=${2:-1280x800}
scale=${3:-1}

[libinput]
accel-profile=flat
EOF
}

# Debian's weston 10 has no seatd support: vardelin_launcher, as root, opens
# the devices for it while it runs as the test user.
guest_start_weston() {
  local config=$GUEST_HOME/weston.ini
  guest_has_tool vardelin_launcher || return 1
  guest_weston_ini "$config"
  chown "$GUEST_UID:$GUEST_UID" "$config"
  (exec "$GUEST_TOOLS/vardelin_launcher" "${guest_as_user[@]}" \
    weston --config="$config" --backend=drm-backend.so --use-pixman --shell=kiosk-shell.so \
    --socket=wayland-weston --continue-without-input >"$SCRATCH/weston.log" 2>&1) &
  GUEST_COMPOSITOR_PID=$!
  guest_wait_for "weston's socket" 60 test -S "$GUEST_RUNTIME_DIR/wayland-weston" || return 1
  export WAYLAND_DISPLAY=wayland-weston
}

guest_stop_compositor() {
  guest_stop_vinput
  [ -n "$GUEST_WEV_PID" ] && kill "$GUEST_WEV_PID" 2>/dev/null
  [ -n "$GUEST_COMPOSITOR_PID" ] || return 0
  kill "$GUEST_COMPOSITOR_PID" 2>/dev/null
  wait "$GUEST_COMPOSITOR_PID" 2>/dev/null
  GUEST_COMPOSITOR_PID= GUEST_WEV_PID=
  unset WAYLAND_DISPLAY SWAYSOCK
}

guest_compositor_has_device() {
  local fd
  for fd in /proc/"$GUEST_COMPOSITOR_PID"/fd/*; do
    [ "$(readlink "$fd")" = "$1" ] && return 0
  done
  return 1
}

# wev prints every configure of its toplevel; "activated" among the states
# means the compositor gave it the keyboard focus.
guest_start_wev() {
  local log=${1:-$SCRATCH/wev.log}
  guest_spawn_as_user "$log" stdbuf -oL wev -f wl_pointer -f wl_keyboard -f xdg_toplevel
  GUEST_WEV_PID=$GUEST_SPAWNED_PID
  guest_wait_for "wev to have the focus" 60 grep -qw activated "$log" || return 1
  if [ -n "${SWAYSOCK:-}" ]; then
    guest_wait_for "sway to focus wev" 30 swaymsg '[app_id="^wev$" con_id=__focused__] nop'
  fi
}

guest_start_vinput() {
  local answer
  guest_has_tool vardelin_vinput || return 1
  coproc GUEST_VINPUT { guest_run_as_user "$GUEST_TOOLS/vardelin_vinput" \
    ${GUEST_COMPOSITOR_PID:+--compositor-pid "$GUEST_COMPOSITOR_PID"} \
    2>>"$SCRATCH/vinput.log"; }
  if ! read -r -t 60 answer <&"${GUEST_VINPUT[0]}" || [ "$answer" != ready ]; then
    echo "FAIL: vinput did not become ready: ${answer:-no answer}"
    cat "$SCRATCH/vinput.log"
    return 1
  fi
}

# guest_vinput_node keyboard|mouse: the /dev/input node of that vinput device.
guest_vinput_node() {
  sed -n "s/^vardelin_vinput: .*$1 \(\/dev\/input\/event[0-9]*\).*/\1/p" "$SCRATCH/vinput.log" | tail -n1
}

# Its devices go when its input ends.
guest_stop_vinput() {
  local pid=${GUEST_VINPUT_PID:-} input=${GUEST_VINPUT[1]:-}
  [ -n "$pid" ] || return 0
  [ -n "$input" ] && exec {input}>&-
  wait "$pid" 2>/dev/null
}

guest_vinput() {
  local answer
  echo "$*" >&"${GUEST_VINPUT[1]}"
  if ! read -r -t 30 answer <&"${GUEST_VINPUT[0]}" || [ "$answer" != ok ]; then
    echo "FAIL: vinput $*: ${answer:-no answer}"
    return 1
  fi
}
