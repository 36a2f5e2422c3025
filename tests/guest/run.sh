#!/usr/bin/env bash
# Boots the test machine (prepare.sh made it) and runs one scenario in it as
# root, in a chroot of this machine's root; exits with the scenario's code
# (77, skipped, passes through).
#   run.sh SCENARIO [ARGS...]
# A fresh scratch folder, writable in the guest at the same path and named
# there by $SCRATCH, receives scenario.log (its output), console.log (the
# guest's console, to follow with tail -f) and whatever the scenario leaves. It is made under
# $VARDELIN_GUEST_SCRATCH when set (emptied first), else under /tmp, and kept.
# VARDELIN_GUEST_TIMEOUT (seconds, default 540) bounds the whole machine.
# VARDELIN_GUEST_TOOLS, the folder holding vardelin_vinput and
# vardelin_launcher, passes into the guest, which has no other environment.
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=verdict.sh
. "$here/verdict.sh"
cache=${VARDELIN_GUEST_CACHE:-/var/tmp/vardelin-guest}/current

skip() {
  echo "SKIP: $*"
  exit 77
}

[ $# -ge 1 ] || { echo "usage: run.sh SCENARIO [ARGS...]" >&2; exit 2; }
scenario=$(realpath "$1")
shift
command -v qemu-system-x86_64 >/dev/null || skip "qemu-system-x86_64 is not installed"
[ -f "$cache/vmlinuz" ] || skip "no guest kernel in $cache (prepare.sh makes it)"
initrd=$cache/initrd-$(sha256sum "$here/init" | cut -c1-16).img
if [ ! -f "$initrd" ]; then
  echo "FAIL: no initrd for this init in $cache: run $here/prepare.sh"
  exit 1
fi
cache=$(realpath "$cache")

if [ -n "${VARDELIN_GUEST_SCRATCH:-}" ]; then
  # Emptied only when an earlier run made it: the marker says so.
  if [ -e "$VARDELIN_GUEST_SCRATCH" ] && [ ! -e "$VARDELIN_GUEST_SCRATCH/.vardelin-guest-scratch" ]; then
    echo "FAIL: $VARDELIN_GUEST_SCRATCH exists and is not a scratch folder of run.sh"
    exit 1
  fi
  rm -rf "$VARDELIN_GUEST_SCRATCH"
  mkdir -p "$VARDELIN_GUEST_SCRATCH"
  scratch=$(realpath "$VARDELIN_GUEST_SCRATCH")
else
  scratch=$(mktemp -d /tmp/vardelin-guest.XXXXXX)
fi
touch "$scratch/.vardelin-guest-scratch"
# The kernel command line splits on blanks.
case $scratch$cache in *[[:space:]]*) echo "FAIL: blanks in $scratch or $cache"; exit 1 ;; esac
# The guest user writes here too.
chmod 1777 "$scratch"
echo "scratch: $scratch"

{
  printf 'export VARDELIN_GUEST_TOOLS=%q\n' "${VARDELIN_GUEST_TOOLS:-}"
  printf 'cd %q 2>/dev/null || cd /\n' "$PWD"
  printf 'exec /bin/bash'
  printf ' %q' "$scenario" "$@"
  printf '\n'
} >"$scratch/guest-command"

# No accelerator here: TCG, two threads. q35's ACPI lets the guest power off;
# the standard VGA gives the DRM device (bochs) that weston's drm backend needs.
started=$(date +%s%N)
status=0
guest_boot "$scratch" timeout -k 10 "${VARDELIN_GUEST_TIMEOUT:-540}" qemu-system-x86_64 \
  -machine q35 -accel tcg -smp 2 -m 2048 \
  -nodefaults -no-user-config -vga std -display none -nic none \
  -serial "file:$scratch/console.log" -monitor none -no-reboot \
  -kernel "$cache/vmlinuz" -initrd "$initrd" \
  -append "console=ttyS0 quiet panic=-1 vardelin.scratch=$scratch vardelin.kernel=$cache" \
  -virtfs "local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap" \
  -virtfs "local,path=$scratch,mount_tag=scratch,security_model=none,multidevs=remap" \
  || status=$?
elapsed_ms=$((($(date +%s%N) - started) / 1000000))

guest_verdict guest "$status" "$scratch" "${VARDELIN_GUEST_TIMEOUT:-540}" "$elapsed_ms"
