#!/usr/bin/env bash
# The taskbar button under Wine, driven from outside. Minimised, the
# application window (the taskbar button) is iconic and the form hidden.
# Restored as the taskbar does it (SC_RESTORE to the application window, then
# to the front), the form is the foreground window and the control that had
# the focus has it again: typed keys reach it. Started minimised (start /min),
# the program is as after the minimise box, and restores the same way. Either
# way the keys start on the first control in tab order.
#   taskbar.sh EXE DRIVER TABLE SITE
# Runs inside with-xvfb.sh with WINEPREFIX set.
set -euo pipefail
exe=$1 driver=$2 table=$3 site=$4
source "$(dirname "$0")/e2e-lib.sh"

scratch_program

windows() { drive state | grep -E '^(application|form) '; }
front() { drive state | grep -E '^(foreground|focus) '; }
minimised=$(printf 'application iconic visible\nform normal hidden')
restored=$(printf 'application normal visible\nform normal visible')

# Ends the program with its own button; its exit code must be 0.
quit() {
  drive click Button4
  for _ in $(seq 100); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  local status=0
  wait "$program" || status=$?
  expect "$1 ends with exit code 0" 0 "$status"
  program=
}

(cd "$work/program" && exec "$wine" "$work/program/Vardelin.exe") &
program=$!
window=$(find_window)
expect_soon "shown, the first control in tab order has the keys" \
  "$(printf 'foreground form\nfocus PageControl1')" front
read -r x y < <(drive where EditClickTime)
xdotool mousemove "$x" "$y" click 1
expect_soon "a click gives the period field the keys" \
  "$(printf 'foreground form\nfocus EditClickTime')" front
# The minimise box, through the window manager: Wine turns it into SC_MINIMIZE.
xdotool windowminimize "$window"
expect_soon "minimised, the taskbar button is iconic and the form hidden" "$minimised" windows
drive restore
expect_soon "restored from the taskbar, both show" "$restored" windows
expect_soon "and the form is in front with the keys in the period field" \
  "$(printf 'foreground form\nfocus EditClickTime')" front
xdotool key End 4 2
expect_soon "typed digits reach the period field" 100042 drive text EditClickTime
quit "the program restored from the taskbar"

(cd "$work/program" && exec "$wine" start /wait /min /unix "$work/program/Vardelin.exe") &
program=$!
expect_soon "started minimised, it is as after the minimise box" "$minimised" windows
drive restore
expect_soon "restored from the taskbar, both show" "$restored" windows
expect_soon "and the form is in front with the keys on the first control in tab order" \
  "$(printf 'foreground form\nfocus PageControl1')" front
# Tab goes on to the next control of the top level: the key reached the form.
xdotool key Tab
expect_soon "Tab moves the keys on to the next in tab order" "$(printf 'foreground form\nfocus Button2')" front
quit "the program started minimised"

exit "$fail"
