#!/usr/bin/env bash
# Run by root in the Debian 13 machine before the login (the unit
# vardelin-guest-prelude): installs the packages run.sh brought, as a user
# would, then applies the rules now in place to /dev/uinput, so the session
# that logs in next finds the access they give. On a machine left as a new
# user's system is (run.sh's /scratch/new-user), the test user leaves the
# input group and may act as root through sudo, as the system's
# administrator, and nothing is installed or loaded: the scenario does that.
set -uo pipefail
shopt -s nullglob
if [ -e /scratch/new-user ]; then
  gpasswd --delete tester input || exit 1
  printf 'tester ALL=(ALL:ALL) NOPASSWD: ALL\n' >/etc/sudoers.d/tester
  chmod 440 /etc/sudoers.d/tester
  # sudo looks its host up, as the installer's /etc/hosts lets it.
  printf '127.0.1.1\t%s\n' "$(hostname)" >>/etc/hosts
  exit 0
fi
debs=(/scratch/debs/*.deb)
if [ ${#debs[@]} -gt 0 ]; then
  echo "prelude: installing ${debs[*]##*/}"
  # The machine has no network: whatever a package needs is in the root.
  DEBIAN_FRONTEND=noninteractive dpkg -i "${debs[@]}" || {
    echo "FAIL: dpkg -i ${debs[*]##*/}"
    exit 1
  }
fi
modprobe uinput || exit 1
udevadm control --reload
udevadm trigger --action=change --subsystem-match=misc --sysname-match=uinput
udevadm settle --timeout=60
