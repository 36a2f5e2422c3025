#!/usr/bin/env bash
# The Windows program under Wine, seen from outside: started from another
# directory, its window is compared with the table of controls, photographed,
# and closed once with "退出程序" and once with the close box, each ending the
# process with exit code 0.
#   main-window.sh EXE INSPECTOR TABLE SITE SCREENSHOT [DPI]
# Runs inside with-xvfb.sh with WINEPREFIX set.
set -euo pipefail
exe=$1 inspector=$2 table=$3 site=$4 screenshot=$5 dpi=${6:-96}
source "$(dirname "$0")/e2e-lib.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program" "$work/elsewhere"
cp "$exe" "$work/program/Vardelin.exe"

# Waits for the program to end by itself and checks its exit code.
expect_exit_zero() {
  local how=$1
  for _ in $(seq 100); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$program" 2>/dev/null; then
    echo "FAIL: $how did not end the program"
    kill -9 "$program"
    exit 1
  fi
  local status=0
  wait "$program" || status=$?
  [ "$status" -eq 0 ] || { echo "FAIL: $how ended the program with exit code $status"; exit 1; }
  echo "ok: $how ends the program with exit code 0"
}

# The program file's resources, read by tools that are not ours.
resources=$work/resources
mkdir -p "$resources"
check() { # what, command...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; fail=1; fi
}
wrestool -x -t 14 -n 1 "$exe" >"$resources/program.ico"
wrestool -x -t 14 -n 2 "$exe" >"$resources/window.ico"
wrestool -x --raw -t 10 -n BANNER "$exe" >"$resources/banner.jpg"
wrestool -x --raw -t 24 -n 1 "$exe" >"$resources/manifest.xml"
check "program icon 32 x 32, 16 colours" \
  grep -q -- '--width=32 --height=32 --bit-depth=4 --palette-size=16' <(icotool -l "$resources/program.ico")
check "window icon 16 x 16, 256 colours" \
  grep -q -- '--width=16 --height=16 --bit-depth=8 --palette-size=256' <(icotool -l "$resources/window.ico")
check "banner is a 347 x 81 JPEG" grep -q 'JPEG 347x81 ' <(identify "$resources/banner.jpg")
check "manifest asks for common controls 6" grep -q 'Microsoft.Windows.Common-Controls" version="6.0.0.0"' "$resources/manifest.xml"
check "manifest is per-monitor DPI aware" grep -q 'PerMonitorV2' "$resources/manifest.xml"
check "manifest runs as invoker" grep -q 'level="asInvoker"' "$resources/manifest.xml"

# The tracker shows the pointer: at the origin its fields read as the table's "0".
xdotool mousemove 0 0
start_program
"$wine" "$inspector" "$table" "$dpi" "$site" inspect | tr -d '\r' | tee "$work/inspected.txt"
status=${PIPESTATUS[0]}
# The banner shows no text: screen readers get its name from the program, asked
# over MSAA from this other process.
expect "the banner is a graphic named by what it opens" "graphic 打开官方网站" \
  "$("$wine" "$inspector" "$table" "$dpi" "$site" accessible Image1 | tr -d '\r')"

# The window alone, as the README shows it.
mkdir -p "$(dirname "$screenshot")"
window=$(find_window)
# Stripped of its time stamps, so an unchanged window gives an unchanged file.
import -frame -window "$window" -strip "$screenshot"
echo "screenshot: $screenshot"
# Wine answers WM_GETICON with nothing, but hands the icon it was given to the
# window manager: the title bar's icon is the 16 x 16 window icon.
check "title bar icon 16 x 16" grep -q 'Icon (16 x 16)' <(xprop -id "$window" _NET_WM_ICON)

# The group boxes' etched frames, read off the screen in the Sky style's
# colours: a dark line with a light one a pixel down and right, the top edge
# half a text line (6 px at 96 DPI) below the box's top; the page's colour
# above that edge and inside the frame.
dark=8DB4D6 light=FFFFFF page=EAF5FD
screen=$work/screen.png
pixel() { import -window root "$screen" && convert "$screen" -format "%[hex:p{$1,$2}]" info:; }
# Both boxes fill their pages, which lie at one place.
read -r left top right bottom < <("$wine" "$inspector" "$table" "$dpi" "$site" rect GroupBox1 | tr -d '\r')
check_frame() { # group box
  local edge=$((top + 12 * dpi / 96 / 2)) x=$((left + (right - left) * 3 / 4)) y=$(((top + bottom) / 2))
  expect_soon "$1: the top edge's dark line" $dark pixel "$x" "$edge"
  import -window root "$screen"
  local -a cases=(
    "the top edge's light line" $light "$x" $((edge + 1))
    "above the top edge" $page "$x" $((edge - 1))
    "inside the top edge" $page "$x" $((edge + 2))
    "the left edge's dark line" $dark "$left" "$y"
    "the left edge's light line" $light $((left + 1)) "$y"
    "inside the left edge" $page $((left + 2)) "$y"
    "the right edge's dark line" $dark $((right - 2)) "$y"
    "the right edge's light line" $light $((right - 1)) "$y"
    "inside the right edge" $page $((right - 3)) "$y"
    "the bottom edge's dark line" $dark "$x" $((bottom - 2))
    "the bottom edge's light line" $light "$x" $((bottom - 1))
    "inside the bottom edge" $page "$x" $((bottom - 3))
  )
  for ((i = 0; i < ${#cases[@]}; i += 4)); do
    expect "$1: ${cases[i]}" "${cases[i + 1]}" \
      "$(convert "$screen" -format "%[hex:p{${cases[i + 2]},${cases[i + 3]}}]" info:)"
  done
}
check_frame GroupBox1
# The about page's tab lies right of the settings page's, on the tab row.
read -r x y _ < <("$wine" "$inspector" "$table" "$dpi" "$site" rect PageControl1 | tr -d '\r')
xdotool mousemove $((x + 95 * dpi / 96)) $((y + 10 * dpi / 96)) click 1
# Where the period field's empty end was, the about page shows its own colour.
expect_soon "the about page shows" $page pixel $((left + 160 * dpi / 96)) $((top + 27 * dpi / 96))
check_frame GroupBox2

read -r _ x y < <(grep '^Button4 ' "$work/inspected.txt")
xdotool mousemove "$x" "$y" click 1
expect_exit_zero "退出程序"

start_program
window=$(find_window)
# The window manager's close: WM_DELETE_WINDOW, which Wine turns into SC_CLOSE.
# A window that has only just appeared may not have the focus yet: ask again.
for _ in 1 2 3; do
  xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4 2>/dev/null || true
  for _ in $(seq 20); do
    kill -0 "$program" 2>/dev/null || break 2
    sleep 0.1
  done
done
expect_exit_zero "the close box"

[ "$status" -eq 0 ] || { echo "FAIL: the window differs from the table"; exit 1; }
[ "$fail" -eq 0 ] || exit 1
echo "ok: the window matches the table at $dpi DPI"
