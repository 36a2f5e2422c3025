#!/bin/bash
# Runs in the test machine as root: loads uinput and evdev, then the test of
# real keyboards named as the first argument.
set -eu
modprobe -a uinput evdev
exec "$@"
