#!/usr/bin/env bash
# A held point is clicked where it was held, on a screen of more than 96 DPI:
# the fields show the X pointer in screen pixels, Ctrl+S holds two points over
# the click target, 添加 adds a left and a right click there, F8 starts and F9
# stops; every press reaches the target at its held point, and the X pointer
# rests on the last. That the window scales is main-window.sh's to show.
#   held-point.sh EXE DRIVER TABLE SITE CLICK_TARGET DPI
# Runs inside with-xvfb.sh with WINEPREFIX set to a prefix of that DPI.
set -euo pipefail
exe=$1 driver=$2 table=$3 site=$4 target=$5 dpi=$6
source "$(dirname "$0")/e2e-lib.sh"

scratch_program
start_click_target
start_program
window=$(find_window)
# The driver finds the controls at their places scaled to $dpi: a window laid
# out at another DPI fails here.
expect_soon "the window is laid out at $dpi DPI" visible drive visible Edit_X

# One more than a multiple of 3: at 144 DPI such a coordinate does not survive
# a trip through 96 DPI units and back (262 -> 175 -> 263), so a point that
# went through them shows moved.
capture 262 229 RadioButton_C1
capture 670 505 RadioButton_C3
expect "the list holds both held points" "$(printf '262|229|leftclick\n670|505|rightclick')" \
  "$(drive items ListBoxXY)"

start_clicking
stop_clicking
expect_ticks 262 229 670 505
# The X server's own word, beside Wine's: a tick ends at its last entry.
expect "the X pointer rests on the last held point" "x:670 y:505" \
  "$(xdotool getmouselocation | cut -d' ' -f1-2)"
exit "$fail"
