# The steps of the Debian 13 machine's scenarios that start the program from
# its package as a desktop starts it and drive it over AT-SPI, with the
# machine's desktops, the checks and wev's readings they build on; sourced by
# a scenario that sets `here` (its folder, this one), `desktop`, `app_id` and
# `entry` (the package's desktop entry).
source "$here/../../guest/debian13/desktop.sh"
source "$here/../checks.sh"
source "$here/use-checks.sh"

# The desktop entry's command, its field codes dropped.
entry_command() {
  sed -n 's/^Exec=//p' "$entry" | head -n1 | sed -E 's/ ?%[fFuUdDnNickvm]//g'
}

# As the desktop starts it, its output in LOG; the program's pid in $program
# (on sway, found by its command line, as sway's exec runs it apart).
start_as_desktop() {
  local command output=$1
  command=$(entry_command)
  [ -n "$command" ] || die "no Exec line in $entry"
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  # On GNOME Qt draws the title bar itself, with the buttons GNOME's layout
  # names: its log says which, for the record.
  export QT_LOGGING_RULES=qt.qpa.qwaylandadwaitadecoration.debug=true
  case $desktop in
    gnome) systemd-run --user --scope --unit="app-gnome-$app_id-$$-$starts" -- $command \
      >"$output" 2>&1 & program=$! ;;
    kde) systemd-run --user --scope --unit="app-$app_id-$$-$starts" -- $command \
      >"$output" 2>&1 & program=$! ;;
    sway)
      swaymsg "exec QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 $command >$output 2>&1" >/dev/null ||
        die "swaymsg exec"
      guest_wait_for "the program's process" 60 pgrep -u "$GUEST_UID" -x "${command##*/}" || return 1
      program=$(pgrep -u "$GUEST_UID" -x "${command##*/}")
      ;;
    weston) $command >"$output" 2>&1 & program=$! ;;
  esac
  starts=$((starts + 1))
}
starts=0

# The AT-SPI helper, in the background for the whole scenario: `remote` talks
# to it.
start_remote() {
  local pipes
  pipes=$(mktemp -d "$XDG_RUNTIME_DIR/remote.XXXXXX")
  mkfifo "$pipes/in" "$pipes/out"
  /usr/bin/python3 "$here/form_remote13.py" <"$pipes/in" >"$pipes/out" 2>>"$SCRATCH/remote.log" &
  exec {remote_in}>"$pipes/in" {remote_out}<"$pipes/out"
  REMOTE=("$remote_out" "$remote_in")
}

status_has() { remote status && [[ $remote_answer == *"$1"* ]]; }
status_lacks() { remote status && [[ $remote_answer != *"$1"* ]]; }

# The open files of the program that name DEVICE (a path's beginning).
opened() {
  local fd count=0
  for fd in /proc/"$program"/fd/*; do
    [[ $(readlink "$fd" 2>/dev/null) == "$1"* ]] && count=$((count + 1))
  done
  echo "$count"
}

asking_clicks="桌面正在询问是否允许点击，请在桌面的对话框中回答"
asking_keys="全局热键等待您在桌面对话框中回应"

# The first start's questions, answered as a user would. On KDE the dialog
# is not on the AT-SPI bus: Enter answers it once it has the keyboard, so
# Enter goes again while the question stands.
answer_the_desktop() {
  case $desktop in
    gnome)
      guest_wait_for "the status bar to say the desktop asks about the keys" 120 status_has "$asking_keys" ||
        return 1
      echo "ok: the status bar says the keys wait for the answer in the desktop's dialog"
      remote desktop-press "Add" 180 || return 1
      guest_wait_for "the status bar to say the desktop asks about clicking" 120 status_has "$asking_clicks" ||
        return 1
      echo "ok: the status bar says the desktop asks whether the program may click"
      remote desktop-switch-on "Allow Remote Interaction" 180 && remote desktop-press "Share" 60 || return 1
      ;;
    kde)
      guest_wait_for "the status bar to say the desktop asks about clicking" 120 status_has "$asking_clicks" ||
        return 1
      echo "ok: the status bar says the desktop asks whether the program may click"
      local tries
      for tries in 1 2 3 4 5 6 7 8 9 10; do
        guest_vinput "key enter" || return 1
        # Quiet: a question still open after an Enter is not a failure yet.
        guest_wait_for "the question answered" 6 status_lacks "$asking_clicks" >/dev/null && break
      done
      ;;
    *) return 0 ;;
  esac
  guest_wait_for "the questions to go from the status bar" 60 status_lacks "$asking_clicks" &&
    guest_wait_for "the questions to go from the status bar" 60 status_lacks "$asking_keys"
}

# "退出程序" ends the program with exit code 0 (where the
# program is this script's child: not on sway).
quit() {
  local status=0
  remote press "push button" "退出程序" || return 1
  guest_wait_for "the program to end" 60 sh -c "! kill -0 $program 2>/dev/null" || return 1
  if [ "$desktop" != sway ]; then
    wait "$program" || status=$?
    expect "退出程序 ends the program with exit code 0" 0 "$status"
  fi
  remote gone
}

# window_shot NAME: on GNOME, a picture of the focused window, the program as
# just started, title bar included, for the README: docs/screenshot-NAME.png
# once the machine has ended.
window_shot() {
  if /usr/bin/python3 "$here/gnome_window_shot.py" "$SCRATCH/docs-screenshot-$1.png" \
    >>"$SCRATCH/remote.log" 2>&1; then
    echo "ok: a picture of the window, docs/screenshot-$1.png"
  else
    echo "FAIL: no picture of the window ($1)"
    fail=1
  fi
}
