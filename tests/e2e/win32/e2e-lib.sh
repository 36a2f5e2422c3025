# Helpers the Windows end-to-end scripts share; sourced, with driver, table and
# site set by the script (and dpi where the prefix is not at 96 DPI).
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
wine=${VARDELIN_WINE:-/usr/lib/wine/wine64}

# A Unix path as the Windows programs see it.
winepath() { "$wine" winepath -w "$1" 2>/dev/null | tr -d '\r'; }

# The window driver on the program's main window; it finds the controls at
# their places scaled to the prefix's DPI.
drive() { "$wine" "$driver" "$table" "${dpi:-96}" "$site" "$@" | tr -d '\r'; }

# A scratch folder with a copy of the program ($work/program) and a folder to
# start it from ($work/elsewhere), removed at exit together with the program
# ($program) and the helpers in $pids if they still run.
scratch_program() {
  work=$(mktemp -d)
  mkdir -p "$work/program" "$work/elsewhere"
  cp "$exe" "$work/program/Vardelin.exe"
  program=
  pids=()
  trap 'for pid in $program "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done; rm -rf "$work"' EXIT
}

# The program started from elsewhere than its own folder, as $program.
start_program() {
  (cd "$work/elsewhere" && exec "$wine" "$work/program/Vardelin.exe") &
  program=$!
}

# The click target (CLICK_TARGET in $target), logging to $work/clicks.log.
start_click_target() {
  "$wine" "$target" "$(winepath "$work/clicks.log")" &
  pids+=($!)
}

# The program's X window, waited for at most a minute.
find_window() {
  local id
  for _ in $(seq 600); do
    id=$(xdotool search --onlyvisible --name 'Vardelin-' 2>/dev/null | head -n1)
    if [ -n "$id" ]; then
      echo "$id"
      return
    fi
    sleep 0.1
  done
  echo "FAIL: the program's window did not appear" >&2
  exit 1
}

# expect_soon WHAT EXPECTED COMMAND...: as expect, for a state the program
# reaches in its own time: the command runs again until it prints the expected
# text, for at most 30 seconds.
expect_soon() {
  local what=$1 expected=$2 actual
  shift 2
  local deadline=$((SECONDS + 30))
  until actual=$("$@") && [ "$actual" == "$expected" ] || [ "$SECONDS" -ge "$deadline" ]; do
    sleep 0.2
  done
  expect "$what" "$expected" "$actual"
}

# The fields that show the tracked point.
fields() { echo "$(drive text Edit_X) $(drive text Edit_Y)"; }

# capture X Y OPTION: the fields follow the X pointer to X,Y; Ctrl+S, with the
# program's window ($window) active, holds it there while the pointer moves on;
# OPTION and 添加 add the held point.
capture() {
  xdotool windowactivate --sync "$window"
  xdotool mousemove "$1" "$2"
  expect_soon "the fields follow the pointer to $1,$2" "$1 $2" fields
  xdotool key --clearmodifiers ctrl+s
  # The option is chosen before the pointer moves on: the driver's start
  # gives the hot key time to be handled.
  drive click "$3"
  sleep 0.3
  xdotool mousemove 900 700
  sleep 0.4
  expect "Ctrl+S holds $1,$2 while the pointer moves on" "$1 $2" "$(fields)"
  drive click Button_AddXY
  sleep 0.3
}

# F8 starts clicking; it returns once a whole tick (a left and a right click,
# four button messages) has reached the click target.
start_clicking() {
  xdotool windowactivate --sync "$window"
  xdotool key F8
  wait_for ticked || { echo "FAIL: F8 brought no whole tick to the click target"; fail=1; }
}
ticked() { [ "$(wc -l <"$work/clicks.log")" -ge 4 ]; }

# F9 stops; the clicks end with the tick under way.
stop_clicking() {
  xdotool key F9
  expect_soon "F9 stops and says so" "已经停止..." drive text StatusBar1
  local before
  before=$(wc -l <"$work/clicks.log")
  sleep 2.5
  expect "no click after the stop" "$before" "$(wc -l <"$work/clicks.log")"
}

# expect_ticks LX LY RX RY: the click target got whole ticks only, each a left
# click at LX,LY and a right click at RX,RY (screen pixels), with the program's
# pauses after each.
expect_ticks() {
  tr -d '\r' <"$work/clicks.log" | awk -v lx="$1" -v ly="$2" -v rx="$3" -v ry="$4" '
    { kind[NR] = $1; x[NR] = $2; y[NR] = $3; t[NR] = $4 }
    END {
      if (NR < 4 || NR % 4 != 0) { print "FAIL: " NR " button messages, not whole ticks"; exit 1 }
      split("LBUTTONDOWN LBUTTONUP RBUTTONDOWN RBUTTONUP", want)
      for (i = 1; i <= NR; i += 4) {
        for (j = 0; j < 4; j++) {
          wx = j < 2 ? lx : rx
          wy = j < 2 ? ly : ry
          if (kind[i + j] != want[j + 1] || x[i + j] != wx || y[i + j] != wy) {
            print "FAIL: message " i + j " is " kind[i + j] " at " x[i + j] "," y[i + j] ", not " want[j + 1] " at " wx "," wy
            exit 1
          }
        }
        if (t[i + 2] - t[i + 1] < 800) { print "FAIL: " t[i + 2] - t[i + 1] " ms between the left and the right click"; exit 1 }
        if (i + 4 <= NR && t[i + 4] - t[i + 3] < 1100) { print "FAIL: " t[i + 4] - t[i + 3] " ms between ticks"; exit 1 }
      }
      print "ok: " NR / 4 " ticks clicked left at " lx "," ly " and right at " rx "," ry " with their pauses"
    }' || fail=1
}
