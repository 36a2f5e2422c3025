# The steps of the scale scenarios: points held on a scaled screen are
# clicked where they were held. Sourced after desktop-steps.sh by a scenario
# that started the desktop, vardelin_vinput and the AT-SPI helper;
# scaled_use SETUP scales the running desktop with desktop.sh's
# desktop_scale (weston takes 1920x1080 from DESKTOP_MODE and its scale from
# DESKTOP_WESTON_SCALE at its start),
# starts the program anew, leads the pointer over wev by relative moves until
# wev sees it (however the desktop scales them), holds two points there with
# Ctrl+S, adds them as a left and a right click and replays them with F8: the
# press wev sees must be where wev saw the pointer when it was held, within
# one of its pixels. Only the program's first start in the session answers
# the desktop's questions; on GNOME, the window at 200 % is the README's
# picture.

# The screen the point is held on, as the toolkit shows it: "LEFT TOP WIDTH
# HEIGHT". The fields show the program's coordinates, not the desktop's
# pixels, so a list saved at one scale means the same spots at another.
program_screen() {
  case $1 in
    gnome-200 | weston-2) echo "0 0 960 540" ;;
    gnome-150 | kde-150) echo "0 0 1280 720" ;;
    sway-1+2) echo "1920 0 960 540" ;;
  esac
}

# Whether wev's last word on the pointer is that it is over wev.
pointer_in_wev() {
  [ "$(grep -E 'wl_pointer\] (enter|leave|motion):' "$log" | tail -n1 | grep -cE '(enter|motion):')" = 1 ]
}

# One relative move, then whether wev saw the pointer over it after it.
moved_over_wev() {
  local before
  before=$(pointer_events "$log")
  guest_vinput "move $1 $2" || return 1
  guest_wait_for "wev to see the pointer" 3 pointer_events_more_than "$log" "$before" >/dev/null &&
    pointer_in_wev
}

# The pointer over wev, clear of its edges. From the bottom left corner,
# rightwards and up in small steps until wev sees it: the desktop decides how
# far a relative move goes on a scaled screen. On sway, wev is alone on the
# scaled second output, reached from the top left corner.
reach_wev() {
  local tries
  if [ "$desktop" = sway ]; then
    guest_vinput "move -9000 -9000" && guest_vinput "move 2100 200" || return 1
  else
    guest_vinput "move -9000 9000" || return 1
  fi
  for tries in $(seq 60); do
    moved_over_wev 40 -12 && moved_over_wev 40 -40 && return 0
  done
  echo "FAIL: wev never saw the pointer"
  return 1
}

fields() { remote text "鼠标坐标 X" && held_x=$remote_answer && remote text "鼠标坐标 Y" && held_y=$remote_answer; }
fields_changed_from() { fields && [ "$held_x $held_y" != "$1" ]; }

# Ctrl+S where the pointer is, then OPTION and "添加"; where wev saw the
# pointer then goes to $held, the fields to $held_x $held_y.
hold_here() {
  local before
  fields || return 1
  before="$held_x $held_y"
  guest_vinput "key ctrl+s" || return 1
  guest_wait_for "the fields to show the held point" 60 fields_changed_from "$before" || return 1
  # Read again: the first change seen may be one field before the other.
  fields || return 1
  held=$(pointer_at "$log")
  echo "ok: Ctrl+S held $held_x,$held_y where wev saw the pointer at $held"
  remote press "radio button" "$1" && remote press "push button" "添加"
}

# within WHAT "X Y" "X Y": the two points at most one pixel apart on each axis.
within() {
  local ax ay bx by
  read -r ax ay <<<"$2"
  read -r bx by <<<"$3"
  if ((ax - bx <= 1 && bx - ax <= 1 && ay - by <= 1 && by - ay <= 1)); then
    echo "ok: $1: $3 (held at $2)"
  else
    printf 'FAIL: %s\n  held at:    %s\n  clicked at: %s\n' "$1" "$2" "$3"
    fail=1
  fi
}

# The fields hold a point of the screen as the toolkit shows it.
on_program_screen() {
  local left top width height
  read -r left top width height <<<"$(program_screen "$1")"
  expect "$1: the fields show the toolkit's coordinates on the held screen" yes \
    "$( ((held_x >= left && held_x < left + width && held_y >= top && held_y < top + height)) && echo yes)"
}

scaled_use() {
  local setup=$1 first second buttons_seen
  desktop_scale "$setup" || return 1
  step "$setup.scaled"
  log=$SCRATCH/wev-$setup.log wevs=("$log")
  start_as_desktop "$SCRATCH/program-$setup.log" || die "the program did not start"
  remote window || die "the window never showed up on the AT-SPI bus"
  if [ "$starts" = 1 ]; then
    answer_the_desktop || die "the desktop's questions"
  elif [ "$setup" = gnome-200 ]; then
    # Started again, no question asked: the program has the focus.
    remote entries && window_shot "$setup"
  fi
  step "$setup.program"
  # wev after the program, so it is over it; on sway alone on the scaled output.
  [ "$desktop" = sway ] && swaymsg focus output HEADLESS-1 >/dev/null
  guest_start_wev "$log" || return 1
  reach_wev || return 1
  hold_here "左键单击" || return 1
  first=$held
  on_program_screen "$setup"
  moved_over_wev 100 -60 || die "the second point left wev"
  hold_here "右键单击" || return 1
  second=$held
  on_program_screen "$setup"
  step "$setup.held"

  guest_vinput "key f8" || die "F8"
  guest_wait_for "a whole tick" 120 presses_at_least 2 || die "not replayed: $(presses) presses"
  guest_vinput "key f9" || die "F9"
  remote wait-status "已经停止..." || die "F9 did not stop the list"
  guest_wait_for "whole ticks" 30 whole_ticks
  buttons_seen=$(buttons "$log")
  echo "$buttons_seen" >"$SCRATCH/buttons-$setup.txt"
  within "$setup: the left click lands on the first held point" "$first" \
    "$(awk '$2 == 272 && $3 == 1 { print $4, $5; exit }' <<<"$buttons_seen")"
  within "$setup: the right click lands on the second held point" "$second" \
    "$(awk '$2 == 273 && $3 == 1 { print $4, $5; exit }' <<<"$buttons_seen")"
  step "$setup.clicked"
  kill "$GUEST_WEV_PID" 2>/dev/null
  quit || fail=1
}

