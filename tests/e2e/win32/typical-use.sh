#!/usr/bin/env bash
# The typical use, end to end under Wine: track the pointer, hold it with
# Ctrl+S, add entries aimed at the click target window, start with F8 (the
# target receives the clicks), stop with F9, save; the two shortcuts on the
# desktop; the three site links through a stand-in browser; the two checks
# of the start command and a bad period. Screenshots go to SHOTS.
#   typical-use.sh EXE DRIVER TABLE SITE CLICK_TARGET BROWSER SHOTS
# Runs inside with-xvfb.sh with WINEPREFIX set.
set -euo pipefail
exe=$1 driver=$2 table=$3 site=$4 target=$5 browser=$6 shots=$7
source "$(dirname "$0")/e2e-lib.sh"

scratch_program
mkdir -p "$shots"
desktop="$WINEPREFIX/drive_c/users/$(whoami)/Desktop"
rm -f "$desktop"/*.lnk

shot() { import -window root -strip "$shots/$1.png"; }

# The stand-in browser takes http addresses in this prefix.
export VARDELIN_BROWSER_LOG
VARDELIN_BROWSER_LOG=$(winepath "$work/browser.log")
printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Classes\\http\\shell\\open\\command]\r\n@="\\"%s\\" \\"%%1\\""\r\n' \
  "$(winepath "$browser" | sed 's/\\/\\\\/g')" >"$work/browser.reg"
"$wine" regedit /S "$(winepath "$work/browser.reg")"

start_click_target
start_program
window=$(find_window)
drive text Edit_X >/dev/null  # waits until the window is up

# Capture two points: the fields follow the pointer; Ctrl+S holds them.
capture 260 230 RadioButton_C1
capture 500 400 RadioButton_C3
expect "the list holds both entries" "$(printf '260|230|leftclick\n500|400|rightclick')" \
  "$(drive items ListBoxXY)"

# F8 starts: with a period of 1000 ms and 1.9 s a tick, ticks follow back to back.
start_clicking
shot running
stop_clicking
expect_ticks 260 230 500 400

drive click Button5
expect_soon "save writes both entries" "$(printf '260|230|leftclick\r\n500|400|rightclick\r\n' | od -An -tx1)" \
  sh -c 'od -An -tx1 "$1" 2>/dev/null' od "$work/program/set.dat"

# The start made both shortcuts on the desktop.
for link in Vardelin Dovremark; do
  if [ -f "$desktop/$link.lnk" ]; then echo "ok: $link.lnk is on the desktop"; else echo "FAIL: no $link.lnk"; fail=1; fi
done
# lnkinfo reads the links; a web address survives as the link's item name.
self_link=$(lnkinfo "$desktop/Vardelin.lnk" 2>/dev/null || true)
site_link=$(lnkinfo "$desktop/Dovremark.lnk" 2>/dev/null || true)
has() { case "$1" in *"$2"*) echo yes ;; *) echo no ;; esac; }
expect "Vardelin.lnk points at the program" yes \
  "$(has "$self_link" "Local path			: $(winepath "$work/program/Vardelin.exe")")"
expect "Vardelin.lnk says Quillmere" yes "$(has "$self_link" 'Description			: Quillmere')"
expect "Dovremark.lnk points at the site" yes "$(has "$site_link" "Name			: $site/?qq=VardelinD")"
expect "Dovremark.lnk says Quillmere" yes "$(has "$site_link" 'Description			: Quillmere')"

# The site links, with the click target gone from over the window.
kill -9 "${pids[0]}"
sleep 0.5
xdotool windowactivate --sync "$window"
page="$site/?qq=Vardelin1.05.20160108"
browsed() { tr -d '\r' <"$work/browser.log" 2>/dev/null; }
# Each link starts a browser process of its own, which takes its time; the
# next link waits for it, as two of them appending at once could lose a line.
opened=$page
drive click Button2
expect_soon "the update button opens the site page" "$opened" browsed
read -r x y < <(drive where Image1)
xdotool mousemove "$x" "$y" click 1
opened=$(printf '%s\n%s' "$opened" "$page")
expect_soon "the banner opens the site page" "$opened" browsed
read -r x y < <(drive where PageControl1)
# The about page's tab lies right of the settings page's, on the tab row.
xdotool mousemove $((x - 173 + 95)) $((y - 160 + 10)) click 1
expect_soon "the about page shows" visible drive visible Label6
read -r x y < <(drive where Label6)
xdotool mousemove "$x" "$y" click 1
opened=$(printf '%s\n%s' "$opened" "$page")
expect_soon "the address opens the site page" "$opened" browsed

# The start command's checks, in their boxes.
drive click Button1
sleep 0.3
drive click Button3
sleep 1
shot box-add-points
expect "an empty list asks for points" "请添加坐标." "$(drive box)"
sleep 0.3
xdotool mousemove 300 300
sleep 0.3
drive click Button_AddXY
drive settext EditClickTime abc
drive click Button3
sleep 1
shot box-bad-period
expect "a bad period is reported" "'abc' is not a valid integer value." "$(drive box)"
sleep 0.3

drive click Button4
status=0
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
wait "$program" || status=$?
expect "退出程序 ends the program with exit code 0" 0 "$status"
exit "$fail"
