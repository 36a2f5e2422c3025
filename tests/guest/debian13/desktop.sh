# The desktops of the Debian 13 machine, for scenarios that run.sh starts in
# the test user's autologin session on tty1 (logind's session on seat0):
# sourced by a bash scenario, which runs as the test user. Builds on
# ../session.sh (waits, wev, vardelin_vinput), whose functions run their
# commands as this same user here.
#
#   desktop_start sway|weston|gnome|kde  the compositor on the emulated
#                                   display, through logind, one 1280x800
#                                   output, pointer acceleration off, then
#                                   the session's target and variables
#   desktop_stop                    the compositor, wev and vinput
#   desktop_leave_overview          GNOME: Esc until the overview is gone
#   desktop_output_size             "WIDTHxHEIGHT" of the output
#   desktop_pointer_to X Y          the second mouse to the desktop point X,Y
#   desktop_pointer_into_wev LOG    the second mouse over wev, in the middle
#   desktop_mouse_settled           KDE: waits until KWin moves vinput's
#                                   mouse without acceleration
#   desktop_scale SETUP             the screens scaled as a user sets them on
#                                   the running desktop (see there); weston
#                                   takes its own from DESKTOP_MODE and
#                                   DESKTOP_WESTON_SCALE at its start
#
# After desktop_start, WAYLAND_DISPLAY and XDG_CURRENT_DESKTOP are exported
# (SWAYSOCK too on sway), GUEST_COMPOSITOR_PID names the compositor and its
# output goes to $SCRATCH/DESKTOP.log.

# shellcheck source=../session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../session.sh"
# Already the test user, in the session logind made for it.
guest_as_user=(env)
DESKTOP=

desktop_output_size() { echo 1280x800; }

# Into the bottom left corner, where the compositor stops the pointer, then by
# the point's offsets from there (pointer acceleration is off). Not through
# the top left corner: KDE opens its overview there, GNOME its activities.
desktop_pointer_to() {
  guest_vinput "move -9000 9000" && guest_vinput "move $1 $(($2 - 799))"
}

# desktop_pointer_into_wev LOG: into the bottom left corner (KDE opens its
# overview in the top left one), where the compositor stops the pointer, then
# to the output's middle, where every desktop here places or stretches wev. A
# first report of wev's may be stale, so the point counts only once a move of
# ours brought a new one.
desktop_pointer_into_wev() {
  local log=$1 before
  guest_vinput "move -9000 9000" || return 1
  before=$(pointer_events "$log")
  guest_vinput "move 640 -399" || return 1
  guest_wait_for "the pointer in wev" 30 pointer_events_more_than "$log" "$before"
}

# The session's variables reach the user's systemd and D-Bus activation, so
# the portals started for it talk to this compositor; graphical-session.target
# starts with the target bound to it.
desktop_session_env() {
  export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=$1
  # WirePlumber asks for the portal at login, before any desktop runs: that
  # portal chose its backends without XDG_CURRENT_DESKTOP, so it goes, and
  # D-Bus starts it again for this desktop.
  timeout 30 systemctl --user stop xdg-desktop-portal.service xdg-desktop-portal-gtk.service \
    xdg-desktop-portal-gnome.service xdg-desktop-portal-kde.service 2>/dev/null
  timeout 30 dbus-update-activation-environment --systemd \
    WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE ${SWAYSOCK:+SWAYSOCK} || {
    echo "FAIL: dbus-update-activation-environment"
    return 1
  }
  timeout 60 systemctl --user start vardelin-session.target || {
    echo "FAIL: the session's target did not start"
    return 1
  }
  # A desktop's session starts the portal with itself, as programs find it
  # there on a user's machine.
  timeout 120 systemctl --user start xdg-desktop-portal.service || {
    echo "FAIL: the portal did not start"
    return 1
  }
}

desktop_wait_socket() {
  local name=$1 socket=$GUEST_RUNTIME_DIR/$2
  if ! guest_wait_for "$name's socket $socket" "$3" test -S "$socket"; then
    tail -n 20 "$SCRATCH/$DESKTOP.log"
    return 1
  fi
  export WAYLAND_DISPLAY=${socket##*/}
}

desktop_start_sway() {
  local config=$HOME/sway.conf
  cat >"$config" <<EOF
output Virtual-1 mode ${DESKTOP_MODE:-1280x800} position 0 0
input type:pointer accel_profile flat
input type:pointer pointer_accel 0
xwayland disable
EOF
  WLR_RENDERER=pixman sway -c "$config" >"$SCRATCH/sway.log" 2>&1 &
  GUEST_COMPOSITOR_PID=$!
  export SWAYSOCK=$GUEST_RUNTIME_DIR/sway-ipc.$GUEST_UID.$GUEST_COMPOSITOR_PID.sock
  guest_wait_for "sway's IPC socket" 120 test -S "$SWAYSOCK" || {
    tail -n 20 "$SCRATCH/sway.log"
    return 1
  }
  WAYLAND_DISPLAY=$(guest_wayland_socket) || {
    echo "FAIL: sway made no Wayland socket"
    return 1
  }
  export WAYLAND_DISPLAY
}

desktop_start_weston() {
  local config=$HOME/weston.ini
  guest_weston_ini "$config" "${DESKTOP_MODE:-1280x800}" "${DESKTOP_WESTON_SCALE:-1}"
  weston --config="$config" --backend=drm --renderer=pixman --shell=kiosk \
    --socket=wayland-weston --continue-without-input >"$SCRATCH/weston.log" 2>&1 &
  GUEST_COMPOSITOR_PID=$!
  desktop_wait_socket weston wayland-weston 120
}

desktop_start_gnome() {
  # A pointer pushed into the top left corner would open the overview; no
  # animation is worth its time under emulation; nothing here needs X11.
  gsettings set org.gnome.desktop.peripherals.mouse accel-profile flat &&
    gsettings set org.gnome.desktop.interface enable-hot-corners false &&
    gsettings set org.gnome.desktop.interface enable-animations false || return 1
  gnome-shell --wayland --display-server --no-x11 >"$SCRATCH/gnome.log" 2>&1 &
  GUEST_COMPOSITOR_PID=$!
  desktop_wait_socket gnome-shell wayland-0 300 || return 1
  # The shell opens its overview once its start has finished: before that, an
  # overview left would open again behind the test's back.
  guest_wait_for "GNOME Shell's overview after its start" 300 gnome_overview_active
}

gnome_overview() {
  busctl --user get-property org.gnome.Shell /org/gnome/Shell org.gnome.Shell OverviewActive
}
gnome_overview_active() { [ "$(gnome_overview)" = "b true" ]; }
gnome_overview_gone() { [ "$(gnome_overview)" = "b false" ]; }

# GNOME starts in its overview; Esc on the user's keyboard leaves it.
desktop_leave_overview() {
  [ "$DESKTOP" = gnome ] || return 0
  local tries
  for tries in 1 2 3; do
    gnome_overview_gone && return 0
    guest_vinput "key esc" || return 1
    guest_wait_for "the overview to go" 30 gnome_overview_gone && return 0
  done
  echo "FAIL: GNOME's overview stayed after three Esc"
  return 1
}

desktop_start_kde() {
  # No OpenGL on the emulated display: KWin paints with QPainter. Without the
  # permission checks the portal may use the protocols a full Plasma session
  # grants it.
  mkdir -p "$HOME/.config"
  # Flat acceleration for vinput's mouse (vendor 0x1d6b, product 2), as the
  # settings module writes it per device; 1 is libinput's flat profile.
  cat >"$HOME/.config/kcminputrc" <<'EOF'
[Libinput][7531][2][Vardelin test mouse]
PointerAccelerationProfile=1
EOF
  KWIN_COMPOSE=Q KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 kwin_wayland --no-lockscreen \
    >"$SCRATCH/kde.log" 2>&1 &
  GUEST_COMPOSITOR_PID=$!
  desktop_wait_socket kwin_wayland wayland-0 300
}

# KWin applies a new mouse's settings from kcminputrc a while after the
# mouse came: until then a relative move goes farther than asked.
kde_mouse_flat() {
  [ "$(busctl --user get-property org.kde.KWin "/org/kde/KWin/InputDevice/${1##*/}" \
    org.kde.KWin.InputDevice pointerAccelerationProfileFlat 2>/dev/null)" = "b true" ]
}
desktop_mouse_settled() {
  [ "$DESKTOP" = kde ] || return 0
  guest_wait_for "KWin to move vinput's mouse without acceleration" 60 \
    kde_mouse_flat "$(guest_vinput_node mouse)"
}

desktop_start() {
  local started
  DESKTOP=$1
  started=$(guest_elapsed_ms)
  case $DESKTOP in
    sway) desktop_start_sway && desktop_session_env sway ;;
    weston) desktop_start_weston && desktop_session_env weston ;;
    gnome) desktop_start_gnome && desktop_session_env GNOME ;;
    kde) desktop_start_kde && desktop_session_env KDE &&
      timeout 60 systemctl --user start plasma-kglobalaccel.service ;;
    *)
      echo "FAIL: no desktop named $DESKTOP"
      return 1
      ;;
  esac || return 1
  echo "time: $DESKTOP up $(($(guest_elapsed_ms) - started)) ms"
}

# What kscreen-doctor says of the screens, without its colours.
kde_screens() { kscreen-doctor -o 2>/dev/null | sed 's/\x1b\[[0-9;]*m//g'; }
kde_scale_is() { kde_screens | grep -q "Scale: $1\$"; }

# desktop_scale SETUP: the screens as the scale tests want them, set as a
# user would, on the bochs display's 1920x1080 mode (start weston with
# DESKTOP_MODE=1920x1080 and DESKTOP_WESTON_SCALE=2: it reads its scale only
# at its start):
#   gnome-200   200 % in GNOME's default layout: fractional scaling off, the
#               screens laid out in physical pixels
#   gnome-150   150 %, fractional scaling on, laid out in logical pixels
#   kde-150     KWin at 150 %
#   sway-1+2    the output at 1920x1080 and 100 %, and a second, 1920x1080
#               at 200 %, right of it (sway makes it headless)
#   weston-2    nothing more: weston started at 200 %
# What the desktop then says of its screens goes to $SCRATCH/screens-SETUP.txt.
desktop_scale() {
  local mode=1920x1080 screens=$SCRATCH/screens-$1.txt
  case $1 in
    gnome-200)
      gsettings reset org.gnome.mutter experimental-features &&
        gdctl set --logical-monitor --primary --monitor Virtual-1 --mode "$mode@60.000" --scale 2 &&
        guest_wait_for "GNOME at 200 %" 30 sh -c "gdctl show | grep -q 'Scale: 2'" &&
        gdctl show >"$screens" ;;
    gnome-150)
      gsettings set org.gnome.mutter experimental-features "['scale-monitor-framebuffer']" &&
        gdctl set --layout-mode logical --logical-monitor --primary --monitor Virtual-1 \
          --mode "$mode@60.000" --scale 1.5 &&
        guest_wait_for "GNOME at 150 %" 30 sh -c "gdctl show | grep -q 'Scale: 1.5'" &&
        gdctl show >"$screens" ;;
    kde-150)
      kscreen-doctor "output.Virtual-1.mode.$mode@60" && kscreen-doctor output.Virtual-1.scale.1.5 &&
        guest_wait_for "KWin at 150 %" 30 kde_scale_is 1.5 ||
        { kde_screens | tail -n 20; false; } ;;
    sway-1+2)
      swaymsg output Virtual-1 mode "$mode" position 0 0 >/dev/null &&
        swaymsg create_output >/dev/null &&
        swaymsg output HEADLESS-1 mode "$mode" position 1920 0 scale 2 >/dev/null &&
        swaymsg -t get_outputs >"$screens" ;;
    weston-2) grep -q '^scale=2' "$HOME/weston.ini" && cp "$HOME/weston.ini" "$screens" ;;
    *)
      echo "FAIL: no screen setup named $1"
      return 1
      ;;
  esac || {
    echo "FAIL: the screens could not be set up as $1"
    return 1
  }
  case $1 in
    kde-*) kde_screens >"$screens" ;;
  esac
}

desktop_stop() {
  guest_stop_compositor
  timeout 30 systemctl --user stop vardelin-session.target 2>/dev/null
  return 0
}
