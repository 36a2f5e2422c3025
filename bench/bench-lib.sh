# shellcheck shell=bash
# Helpers the benchmark scripts share; sourced.

# utime + stime of a process (all its threads), in clock ticks; fields are
# counted after the command name, which may hold spaces.
cpu_ticks() {
  local stat
  stat=$(cat "/proc/$1/stat") || return 1
  stat=${stat##*) }
  awk '{ print $12 + $13 }' <<<"$stat"
}

# A scratch HOME (with a Desktop) and runtime folder, so nothing a program
# writes reaches the real ones; removed at exit, with the process in $pid.
use_scratch_home() {
  scratch=$(mktemp -d)
  pid=""
  trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$scratch"' EXIT
  mkdir -p "$scratch/home/Desktop" "$scratch/runtime"
  chmod 700 "$scratch/runtime"
  export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
}
