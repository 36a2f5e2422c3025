#!/usr/bin/env bash
# Run by root in the Debian 13 machine (the unit vardelin-guest-end): once the
# scenario has written its exit code, or the machine's time (the seconds in
# /scratch/deadline, counted from the kernel's start) is up, the journal goes
# to the scratch share and the machine powers off at once.
set -uo pipefail
deadline=$(cat /scratch/deadline 2>/dev/null || echo 540)
uptime_s() {
  local up
  read -r up _ </proc/uptime
  echo "${up%.*}"
}
until [ -e /scratch/exit-code ]; do
  if [ "$(uptime_s)" -ge "$deadline" ]; then
    echo "FAIL: the scenario had not ended $deadline s after the kernel started" >>/scratch/scenario.log
    echo 1 >/scratch/exit-code
    break
  fi
  sleep 0.5
done
journalctl -b --no-pager -o short-monotonic >/scratch/journal.log 2>&1
sync
systemctl poweroff --force --force
