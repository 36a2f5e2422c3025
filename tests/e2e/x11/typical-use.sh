#!/usr/bin/env bash
# The typical use of the Linux program under Xvfb, with xev (a real X client
# nobody here wrote) as the target: track, hold with Ctrl+S, add, F8 and F9
# pressed while xev has the focus, the clicks as xev saw them, the two
# Desktop Entry files, the site page through a stand-in xdg-open, "退出程序"
# and the keys given back.
#   typical-use.sh PROGRAM SITE PICTURE
# PICTURE receives the window with its two entries (the README's). Runs inside
# with-xvfb.sh.
set -euo pipefail
program_file=$1 site=$2 picture=$3

work=$(mktemp -d)
mkdir -p "$work/home/Desktop" "$work/bin" "$(dirname "$picture")"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/../checks.sh"

# A stand-in xdg-open, first on PATH, keeps the addresses it is given.
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> %q\n' "$work/opened.log" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

stdbuf -oL xev -geometry 480x360+40+60 -event button -event keyboard >"$work/xev.log" &
pids+=($!)
export HOME=$work/home PATH=$work/bin:$PATH XDG_CONFIG_HOME=$work/home/.config
export ASAN_OPTIONS=detect_leaks=0  # the toolkit keeps caches for the life of the process
"$program_file" &
program=$!
pids+=("$program")

window=
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name 'Vardelin-' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "FAIL: no window"; exit 1; }
xev_window=
for _ in $(seq 100); do
  xev_window=$(xdotool search --onlyvisible --name '^Event Tester$' 2>/dev/null | head -n1 || true)
  [ -n "$xev_window" ] && break
  sleep 0.1
done
[ -n "$xev_window" ] || { echo "FAIL: no xev window"; exit 1; }
# The window as the user first sees it: its frame, title bar included, in the
# middle of the work area, within a pixel (the offsets are doubled to stay in
# whole pixels). The root lists one work area per virtual desktop; the window
# opens on the first.
# Openbox sets it a moment after it starts, so it is waited for.
work_area() { xprop -root _NET_WORKAREA | grep -q ' = '; }
wait_for work_area || true
read -r area_x area_y area_w area_h < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | cut -d' ' -f1-4)
: "${area_h:?the window manager set no work area}"
frame_rect() { # the client area grown by the frame extents the window manager sets
  local left right top bottom
  read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS |
    sed -n 's/.*= //; s/,//gp')
  xwininfo -id "$window" | awk -v l="${left:-0}" -v r="${right:-0}" -v t="${top:-0}" \
    -v b="${bottom:-0}" '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print x - l, y - t, w + l + r, h + t + b }'
}
centred() {
  local x y w h dx dy
  read -r x y w h < <(frame_rect)
  dx=$((2 * x + w - 2 * area_x - area_w)) dy=$((2 * y + h - 2 * area_y - area_h))
  [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]
}
wait_for centred || true
expect "the frame is centred in the work area $area_x,$area_y ${area_w}x$area_h" yes \
  "$(centred && echo yes || echo "no: frame at $(frame_rect)")"
# The client area's corner on the screen (the window manager's frame excluded).
origin_x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print $4 }')
origin_y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ { print $4 }')
# A control of the settings page by its place in the window: the page lies at
# 4,105 in the window (below the banner and the tabs).
click_at() { xdotool mousemove $((origin_x + $1)) $((origin_y + $2)) click 1; }
click_settings() { click_at $((4 + $1)) $((105 + $2)); }

capture() { # x y option-left option-top
  click_settings "$3" "$4"
  xdotool mousemove "$1" "$2"
  sleep 0.4
  xdotool key --clearmodifiers ctrl+s
  sleep 0.3
  click_settings 197 155  # "添加": the pointer moves there, the held fields stay
  sleep 0.3
}
capture 150 150 85 84   # left click
capture 400 300 229 84  # right click
import -frame -window "$window" -strip "$picture"

# F8 and F9 while xev has the focus: the keys are the program's everywhere.
xdotool windowactivate --sync "$xev_window" 2>/dev/null || xdotool windowfocus --sync "$xev_window"
: >"$work/xev.log"
xdotool key F8
sleep 3.6
xdotool key F9
sleep 3
before=$(grep -c '^ButtonPress' "$work/xev.log" || true)
sleep 2.5
expect "F9 stopped the runner: no click after it" "$before" "$(grep -c '^ButtonPress' "$work/xev.log" || true)"
awk '
  /^ButtonPress|^ButtonRelease/ { kind = $1 }
  /root:\(/ && kind != "" {
    match($0, /time [0-9]+/); t = substr($0, RSTART + 5, RLENGTH - 5)
    match($0, /root:\([0-9-]+,[0-9-]+\)/); p = substr($0, RSTART + 6, RLENGTH - 7)
    pending_t = t; pending_p = p
  }
  /button [0-9]/ && kind != "" {
    match($0, /button [0-9]+/); b = substr($0, RSTART + 7, RLENGTH - 7)
    n++; k[n] = kind; at[n] = pending_p; tm[n] = pending_t; btn[n] = b; kind = ""
  }
  /KeyPress/ { keys++ }
  END {
    if (keys > 0) { print "FAIL: xev saw " keys " key presses meant for the program"; exit 1 }
    if (n < 4 || n % 4 != 0) { print "FAIL: " n " button events, not whole ticks"; exit 1 }
    for (i = 1; i <= n; i += 4) {
      if (k[i] != "ButtonPress" || btn[i] != 1 || at[i] != "150,150" || k[i+1] != "ButtonRelease" ||
          k[i+2] != "ButtonPress" || btn[i+2] != 3 || at[i+2] != "400,300" || k[i+3] != "ButtonRelease") {
        print "FAIL: tick at event " i ": " k[i] " " btn[i] " " at[i] " / " k[i+2] " " btn[i+2] " " at[i+2]; exit 1
      }
      if (tm[i+2] - tm[i+1] < 800) { print "FAIL: " tm[i+2] - tm[i+1] " ms between the clicks"; exit 1 }
      if (i + 4 <= n && tm[i+4] - tm[i+3] < 1100) { print "FAIL: " tm[i+4] - tm[i+3] " ms between ticks"; exit 1 }
    }
    print "ok: xev got " n / 4 " ticks: left at 150,150 and right at 400,300, with their pauses"
  }' "$work/xev.log" || fail=1

for entry in Vardelin Dovremark; do
  file=$work/home/Desktop/$entry.desktop
  if [ -x "$file" ] && desktop-file-validate "$file"; then
    echo "ok: $entry.desktop is on the desktop, executable and valid"
  else
    echo "FAIL: $entry.desktop"; cat "$file" 2>/dev/null; fail=1
  fi
done
expect "the program's entry starts it" "Exec=\"$(readlink -f "$program_file")\"" \
  "$(grep '^Exec=' "$work/home/Desktop/Vardelin.desktop")"
expect "the site's entry is a link" "URL=$site/?qq=VardelinD" "$(grep '^URL=' "$work/home/Desktop/Dovremark.desktop")"

click_at 221 420  # "检测更新"
wait_for test -s "$work/opened.log" || true
expect "the update button opens the site page" "$site/?qq=Vardelin1.05.20160108" "$(cat "$work/opened.log" 2>/dev/null)"

click_at 301 420  # "退出程序"
status=0
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
wait "$program" || status=$?
expect "退出程序 ends the program with exit code 0" 0 "$status"

xdotool windowactivate --sync "$xev_window" 2>/dev/null || xdotool windowfocus --sync "$xev_window"
: >"$work/xev.log"
xdotool key F8
wait_for grep -q 'keysym 0x[0-9a-f]*, F8' "$work/xev.log" || true
expect "the keys are given back: F8 reaches xev again" yes \
  "$(grep -q 'keysym 0x[0-9a-f]*, F8' "$work/xev.log" && echo yes || echo no)"
exit "$fail"
