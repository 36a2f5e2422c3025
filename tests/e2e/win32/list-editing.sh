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

(cd "$work/elsewhere" && exec "$wine" "$work/program/Vardelin.exe") &
program=$!

xdotool mousemove 123 45
sleep 0.5
expect "the fields follow the pointer" "123 45" "$(drive text Edit_X) $(drive text Edit_Y)"
xdotool mousemove 321 210
sleep 0.5
expect "the fields follow it again" "321 210" "$(drive text Edit_X) $(drive text Edit_Y)"

drive click RadioButton_C3
drive click Button_AddXY
sleep 0.3
expect "add appends the tracked point with the right-click tag" "321|210|rightclick" "$(drive items ListBoxXY)"

drive click Button5
sleep 0.5
expect "save writes the list in the ANSI code page with CR LF" \
  "$(printf '321|210|rightclick\r\n' | od -An -tx1)" "$(od -An -tx1 "$work/program/set.dat")"
expect "nothing is written to the working directory" "" "$(ls -A "$work/elsewhere")"

# A file written elsewhere in UTF-16 LE with its mark.
{ printf '\xff\xfe'; printf '1|2|leftclick\r\n\r\n中文|3|movemouse\r\n' | iconv -f UTF-8 -t UTF-16LE; } \
  >"$work/program/set.dat"
cp "$work/program/set.dat" "$work/utf16.dat"
drive click Button6
sleep 0.5
expect "a UTF-16 LE file loads line for line" "$(printf '1|2|leftclick\n\n中文|3|movemouse')" \
  "$(drive items ListBoxXY)"
rm "$work/program/set.dat"
drive click Button5
sleep 0.5
expect "the next save writes UTF-16 LE with the mark" "$(od -An -tx1 "$work/utf16.dat")" \
  "$(od -An -tx1 "$work/program/set.dat")"

# A load that fails says so and keeps the list.
rm "$work/program/set.dat"
drive click Button6
box=$(drive box)
expect "a missing file is reported with its full path" \
  "Cannot open file \"$("$wine" winepath -w "$work/program" 2>/dev/null | tr -d '\r')\\set.dat\". File not found." \
  "$box"
expect "and the list stays" "$(printf '1|2|leftclick\n\n中文|3|movemouse')" "$(drive items ListBoxXY)"

exit "$fail"
