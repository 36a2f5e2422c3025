#!/usr/bin/env bash
# Point capture and the list file, end to end under Wine: the fields follow the
# X pointer, "右键单击" and "添加" append the tracked point, "保存" writes
# set.dat next to the program (not in the working directory) in the ANSI code
# page, and a UTF-16 LE file with its mark loads line for line and is saved
# back in UTF-16 LE with the mark.
#   list-editing.sh EXE DRIVER TABLE SITE
# Runs inside with-xvfb.sh with WINEPREFIX set.
set -euo pipefail
exe=$1 driver=$2 table=$3 site=$4
source "$(dirname "$0")/e2e-lib.sh"

scratch_program

start_program

bytes() { od -An -tx1 "$1" 2>/dev/null; }

drive text Edit_X >/dev/null  # waits until the window is up
xdotool mousemove 123 45
expect_soon "the fields follow the pointer" "123 45" fields
xdotool mousemove 321 210
expect_soon "the fields follow it again" "321 210" fields

drive click RadioButton_C3
drive click Button_AddXY
expect_soon "add appends the tracked point with the right-click tag" "321|210|rightclick" \
  drive items ListBoxXY

drive click Button5
expect_soon "save writes the list in the ANSI code page with CR LF" \
  "$(printf '321|210|rightclick\r\n' | od -An -tx1)" bytes "$work/program/set.dat"
expect "nothing is written to the working directory" "" "$(ls -A "$work/elsewhere")"

# A file written elsewhere in UTF-16 LE with its mark.
{ printf '\xff\xfe'; printf '1|2|leftclick\r\n\r\n中文|3|movemouse\r\n' | iconv -f UTF-8 -t UTF-16LE; } \
  >"$work/program/set.dat"
cp "$work/program/set.dat" "$work/utf16.dat"
drive click Button6
expect_soon "a UTF-16 LE file loads line for line" "$(printf '1|2|leftclick\n\n中文|3|movemouse')" \
  drive items ListBoxXY
rm "$work/program/set.dat"
drive click Button5
expect_soon "the next save writes UTF-16 LE with the mark" "$(bytes "$work/utf16.dat")" \
  bytes "$work/program/set.dat"

# A load that fails says so and keeps the list.
rm "$work/program/set.dat"
drive click Button6
box=$(drive box)
expect "a missing file is reported with its full path" \
  "Cannot open file \"$("$wine" winepath -w "$work/program" 2>/dev/null | tr -d '\r')\\set.dat\". File not found." \
  "$box"
expect "and the list stays" "$(printf '1|2|leftclick\n\n中文|3|movemouse')" "$(drive items ListBoxXY)"

exit "$fail"
