#!/usr/bin/env bash
# Boots the Debian 13 machine (prepare.sh made it) with systemd as init and
# runs one scenario in the test user's autologin session on tty1; exits with
# the scenario's code (77, skipped, passes through).
#   run.sh SCENARIO [ARGS...]
# The guest root has nothing of this tree, so a fresh scratch folder (under
# $VARDELIN_GUEST_SCRATCH when set, emptied first, else under /tmp; kept)
# receives what the guest needs: tests/guest and tests/e2e, the tools from
# $VARDELIN_GUEST_TOOLS (tools/), the packages named by $VARDELIN_GUEST_DEBS
# (blank-separated .deb files, installed as root before the login), and
# rootfs/, laid over the root at boot. The guest sees it, uncached, at
# /scratch. It leaves scenario.log (the scenario's output), console.log (the
# guest's console), journal.log (the guest's journal) and whatever the
# scenario writes. VARDELIN_GUEST_FILES (blank-separated paths) are copied to
# /scratch/files/: what a scenario needs from outside tests/ (a benchmark and
# its program; scenarios/brought.sh runs such a script). VARDELIN_GUEST_TIMEOUT
# (seconds, default 600) bounds the machine; the guest gives up 40 s before,
# so its journal is still written. VARDELIN_GUEST13_NEW_USER=1 leaves the
# machine as a new user's system is: no uinput module loaded, no rule of the
# machine's own for /dev/uinput, the test user outside the input group and an
# administrator (sudo) who installs the packages in the scenario.
# VARDELIN_GUEST13_SECOND_USER=SCRIPT (a path under tests/) logs a second
# user, tester2 (uid 1001, outside the input group), in on the second
# console, whose session runs SCRIPT once, with its files in /scratch/second.
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../verdict.sh
. "$here/../verdict.sh"
tests=$(cd "$here/../.." && pwd)
cache=${VARDELIN_GUEST13_CACHE:-/var/tmp/vardelin-guest13}/current
timeout=${VARDELIN_GUEST_TIMEOUT:-600}

skip() {
  echo "SKIP: $*"
  exit 77
}

[ $# -ge 1 ] || { echo "usage: run.sh SCENARIO [ARGS...]" >&2; exit 2; }
scenario=$(realpath "$1")
shift
case $scenario in
  "$tests"/*) ;;
  *) echo "FAIL: $scenario is not under $tests, which is all the guest gets" >&2; exit 2 ;;
esac
[[ $timeout =~ ^[0-9]+$ ]] && [ "$timeout" -gt 60 ] ||
  { echo "FAIL: VARDELIN_GUEST_TIMEOUT is \"$timeout\", not a number of seconds above 60" >&2; exit 2; }
command -v qemu-system-x86_64 >/dev/null || skip "qemu-system-x86_64 is not installed"
[ -e "$cache/vmlinuz" ] && [ -d "$cache/root" ] ||
  skip "no Debian 13 machine in $cache (debian13/prepare.sh makes it)"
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
  scratch=$(mktemp -d /tmp/vardelin-guest13.XXXXXX)
fi
touch "$scratch/.vardelin-guest-scratch"
# The test user writes here too.
chmod 1777 "$scratch"
echo "scratch: $scratch"

mkdir -p "$scratch/tests" "$scratch/tools" "$scratch/debs"
cp -r "$tests/guest" "$tests/e2e" "$scratch/tests/"
cp -r "$here/rootfs" "$scratch/rootfs"
if [ "${VARDELIN_GUEST13_NEW_USER:-0}" = 1 ]; then
  # The rule must be gone before the boot: udev applies a static node's
  # access when it starts.
  rm "$scratch/rootfs/etc/udev/rules.d/70-guest-uinput-group.rules"
  touch "$scratch/new-user"
fi
if [ -n "${VARDELIN_GUEST13_SECOND_USER:-}" ]; then
  second=$(realpath "$tests/$VARDELIN_GUEST13_SECOND_USER")
  [ -f "$second" ] || { echo "FAIL: no script $second (VARDELIN_GUEST13_SECOND_USER)" >&2; exit 2; }
  mkdir -p "$scratch/second" "$scratch/rootfs/etc/systemd/system/getty@tty2.service.d"
  chmod 1777 "$scratch/second"
  printf '[Service]\nExecStart=\nExecStart=-/sbin/agetty --autologin tester2 --noclear %%I $TERM\n' \
    >"$scratch/rootfs/etc/systemd/system/getty@tty2.service.d/autologin.conf"
  {
    printf 'export SCRATCH=/scratch/second VARDELIN_GUEST_TOOLS=/scratch/tools\n'
    printf 'cd /scratch/second\n'
    printf 'exec /bin/bash %q\n' "/scratch/tests/${second#"$tests"/}"
  } >"$scratch/second-user-command"
fi
# The tools are built here, for Debian 12, often with the sanitizers, whose
# runtimes the guest root lacks: each goes in with the sanitizer libraries it
# links, behind a wrapper that finds them.
copy_tool() {
  local tool=$1 library
  mkdir -p "$scratch/tools/bin" "$scratch/tools/lib"
  cp "$VARDELIN_GUEST_TOOLS/$tool" "$scratch/tools/bin/"
  for library in $(ldd "$VARDELIN_GUEST_TOOLS/$tool" | awk '$1 ~ /^lib(a|ub)san/ { print $3 }'); do
    cp -L "$library" "$scratch/tools/lib/"
  done
  printf '#!/bin/sh\nLD_LIBRARY_PATH=/scratch/tools/lib ASAN_OPTIONS=detect_leaks=0 exec /scratch/tools/bin/%s "$@"\n' \
    "$tool" >"$scratch/tools/$tool"
  chmod 755 "$scratch/tools/$tool"
}
for tool in vardelin_vinput; do
  [ -x "${VARDELIN_GUEST_TOOLS:-}/$tool" ] && copy_tool "$tool"
done
for deb in ${VARDELIN_GUEST_DEBS:-}; do
  if [ ! -f "$deb" ]; then
    # The test command builds the packages just before (VARDELIN_REQUIRE_PACKAGES=1).
    [ "${VARDELIN_REQUIRE_PACKAGES:-0}" = 1 ] || skip "no package $deb: scripts/package.sh builds it"
    echo "FAIL: no package $deb (VARDELIN_GUEST_DEBS)"
    exit 1
  fi
  cp "$deb" "$scratch/debs/"
done
for file in ${VARDELIN_GUEST_FILES:-}; do
  mkdir -p "$scratch/files"
  cp "$file" "$scratch/files/" || { echo "FAIL: no file $file (VARDELIN_GUEST_FILES)"; exit 1; }
done
{
  printf 'export SCRATCH=/scratch VARDELIN_GUEST_TOOLS=/scratch/tools\n'
  printf 'cd /scratch\n'
  printf 'exec /bin/bash'
  printf ' %q' "/scratch/tests/${scenario#"$tests"/}" "$@"
  printf '\n'
} >"$scratch/user-command"
# The guest gives up on its own clock (seconds since its kernel started).
echo $((timeout - 40)) >"$scratch/deadline"

started=$(date +%s%N)
status=0
# No accelerator here: TCG, two threads. q35's ACPI lets the guest power off;
# the standard VGA is the display (bochs DRM) every desktop draws on, with
# room for two 1920x1080 frames.
guest_boot "$scratch" timeout -k 10 "$timeout" qemu-system-x86_64 \
  -machine q35 -accel tcg -smp 2 -m 4096 \
  -nodefaults -no-user-config -vga std -global VGA.vgamem_mb=32 -display none -nic none \
  -serial "file:$scratch/console.log" -monitor none -no-reboot \
  -kernel "$cache/vmlinuz" -initrd "$initrd" \
  -append "console=ttyS0 quiet loglevel=3 panic=-1 systemd.unit=multi-user.target systemd.show_status=false" \
  -virtfs "local,path=$cache/root,mount_tag=root13,security_model=none,readonly=on,multidevs=remap" \
  -virtfs "local,path=$scratch,mount_tag=scratch,security_model=none,multidevs=remap" \
  || status=$?
elapsed_ms=$((($(date +%s%N) - started) / 1000000))

[ -f "$scratch/root.log" ] && grep -q . "$scratch/root.log" && { echo "--- root.log"; cat "$scratch/root.log"; }
# Pictures a scenario took for the README (docs-NAME.png): kept current there,
# as the end-to-end tests keep the Windows and X11 ones.
for picture in "$scratch"/docs-*.png; do
  [ -f "$picture" ] && cp "$picture" "$tests/../docs/${picture##*/docs-}"
done
guest_verdict guest13 "$status" "$scratch" "$timeout" "$elapsed_ms"
