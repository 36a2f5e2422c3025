# Checks the end-to-end scripts share; sourced. $fail becomes 1 at the first
# failed check, and the script ends with `exit "$fail"`.
fail=0

# expect WHAT EXPECTED ACTUAL: a line saying ok or FAIL, remembered in $fail.
expect() {
  if [ "$2" == "$3" ]; then
    echo "ok: $1"
  else
    printf 'FAIL: %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"
    fail=1
  fi
}

# wait_for COMMAND...: runs the command until it succeeds, for at most 30 s.
wait_for() {
  for _ in $(seq 300); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
