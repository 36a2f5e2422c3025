# Helpers the Windows end-to-end scripts share; sourced, with driver, table and
# site set by the script.
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
wine=${VARDELIN_WINE:-/usr/lib/wine/wine64}

# A Unix path as the Windows programs see it.
winepath() { "$wine" winepath -w "$1" 2>/dev/null | tr -d '\r'; }

# The window driver on the program's main window at 96 DPI.
drive() { "$wine" "$driver" "$table" 96 "$site" "$@" | tr -d '\r'; }

# A scratch folder with a copy of the program ($work/program) and a folder to
# start it from ($work/elsewhere), removed at exit together with the program
# ($program) if it still runs.
scratch_program() {
  work=$(mktemp -d)
  mkdir -p "$work/program" "$work/elsewhere"
  cp "$exe" "$work/program/Vardelin.exe"
  program=
  trap 'if [ -n "$program" ]; then kill -9 "$program" 2>/dev/null; fi; rm -rf "$work"' EXIT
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
