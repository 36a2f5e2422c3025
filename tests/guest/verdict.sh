# Sourced by the machines' run.sh.

# Runs the machine (the command given, qemu under its timeout) and returns
# qemu's status. Under TCG a guest's kernel now and then dies while booting
# (an int3 of its own code patching, hit by the other vCPU; seen once in many
# boots). A boot that died before the scenario began ran nothing, and is made
# again, twice at most; its console is kept beside as console-bootN.log.
#   guest_boot SCRATCH COMMAND...
guest_boot() {
  local scratch=$1 boot status
  shift
  for boot in 1 2 3; do
    status=0
    "$@" </dev/null || status=$?
    if [ "$status" -ne 0 ] || [ -e "$scratch/scenario.log" ] ||
      ! grep -q "Kernel panic" "$scratch/console.log" 2>/dev/null || [ "$boot" -eq 3 ]; then
      break
    fi
    echo "the guest's kernel died while booting (boot $boot): $(grep -m1 -E 'Oops|BUG:' "$scratch/console.log")"
    mv "$scratch/console.log" "$scratch/console-boot$boot.log"
  done
  return "$status"
}

# What a finished guest left says how its scenario ended. Prints the
# scenario's log, the verdict and, on a failure, the tail of the console;
# exits with the scenario's code (77, skipped, passes on).
#   guest_verdict NAME QEMU_STATUS SCRATCH TIMEOUT_S ELAPSED_MS
guest_verdict() {
  local name=$1 status=$2 scratch=$3 timeout=$4 elapsed_ms=$5 code
  [ -f "$scratch/scenario.log" ] && cat "$scratch/scenario.log"
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "FAIL: the guest did not end within $timeout s"
    code=1
  elif [ "$status" -ne 0 ]; then
    echo "FAIL: qemu ended with $status"
    code=1
  elif [ ! -f "$scratch/exit-code" ]; then
    echo "FAIL: the scenario left no exit code"
    code=1
  else
    code=$(cat "$scratch/exit-code")
    if ! [[ $code =~ ^[0-9]+$ ]]; then
      echo "FAIL: the scenario's exit code reads \"$code\""
      code=1
    fi
  fi
  echo "$name: ${elapsed_ms} ms, scenario exit code $code, scratch $scratch"
  if [ "$code" -ne 0 ] && [ "$code" -ne 77 ]; then
    echo "--- last lines of $scratch/console.log"
    tail -n 40 "$scratch/console.log" 2>/dev/null || true
  fi
  exit "$code"
}
