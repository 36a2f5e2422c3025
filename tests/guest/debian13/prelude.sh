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
# The second user, where run.sh asked for one: logged in on the second
# console from the start (as a user who logged in there earlier), running
# its part of the scenario once.
if [ -e /scratch/second-user-command ]; then
  useradd --create-home --uid 1001 --groups video,render,audio --shell /bin/bash tester2 &&
    passwd --delete tester2 >/dev/null || exit 1
  cat >/home/tester2/.bash_profile <<'EOF'
if [ "$(tty)" = /dev/tty2 ] && [ ! -e /scratch/second/.started ]; then
  : >/scratch/second/.started
  bash /scratch/second-user-command >/scratch/second/scenario.log 2>&1 </dev/null
fi
EOF
  chown tester2:tester2 /home/tester2/.bash_profile
  systemctl --no-block start getty@tty2.service || exit 1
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
