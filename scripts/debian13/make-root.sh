#!/usr/bin/env bash
# Makes the Debian 13 (trixie) root the Linux program is built in for its
# Debian 13 package: trixie's compiler, Qt 6.8 and libei, from this machine's
# apt mirror. It is made once and kept under $VARDELIN_DEBIAN13_CACHE (default
# /var/tmp/vardelin-debian13), one root per package list, so a changed list
# makes a new root; a run that finds another making the same root waits for it
# (at most $VARDELIN_DEBIAN13_LOCK_WAIT seconds, default 1800) and uses it.
# Prints the root's path.
#   make-root.sh [PACKAGE...]   packages beyond the ones the build needs
# Exits 77 where no root can be made here (not root, no debootstrap, no mirror).
set -euo pipefail
export LC_ALL=C
scripts=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../chroot-mounts.sh
. "$scripts/chroot-mounts.sh"
tests=$(cd "$scripts/../tests" && pwd)
cache=${VARDELIN_DEBIAN13_CACHE:-/var/tmp/vardelin-debian13}
lock_wait=${VARDELIN_DEBIAN13_LOCK_WAIT:-1800}
# Raised when the way the root is made changes, so older roots are not reused.
recipe=1

skip() {
  echo "SKIP: $*" >&2
  exit 77
}
fail() {
  echo "make-root: $*" >&2
  exit 1
}

# The packages the Linux program needs to build, as scripts/install-deps.sh
# names them for Debian 12, and what only Debian 13 has or the package build uses.
run_packages=$(sed -n '/^run_packages=(/,/^)/{s/^run_packages=(//;s/)$//;p}' "$scripts/install-deps.sh" | xargs)
[ -n "$run_packages" ] || fail "no run_packages list in $scripts/install-deps.sh"
# shellcheck disable=SC2206
# googletest and dbus-daemon: the libei tests, which only Debian 13 can build, run here too.
packages=($run_packages libei-dev libeis-dev dpkg-dev file ccache googletest dbus-daemon "$@")
for package in "${packages[@]}"; do
  [[ $package =~ ^[a-z0-9][a-z0-9+.-]+$ ]] || fail "not a Debian package name: '$package'"
done
list=$(printf '%s\n' "${packages[@]}" | sort -u)
key=$( (echo "recipe $recipe" && echo "$list") | sha256sum | cut -c1-16)
dir=$cache/$key
# Which roots are still wanted: see prune_unused.
hand_out() {
  touch "$dir/used" 2>/dev/null || true
  echo "$dir/root"
  exit 0
}
[ -f "$dir/ready" ] && hand_out

[ "$(id -u)" -eq 0 ] || skip "making the Debian 13 root needs root"
for tool in debootstrap unshare chroot flock wget; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh installs it)"
done
# The mounts made while the root is filled live in a mount namespace of this
# script's own, so they go with its last process, even one killed outright.
if [ -z "${VARDELIN_PRIVATE_MOUNTS:-}" ]; then
  unshare --mount --propagation private true 2>/dev/null || skip "no private mount namespace here"
  VARDELIN_PRIVATE_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
fi

sources=$("$tests/package/apt-sources.sh" trixie)
mirror=$(awk '$3 == "trixie" { print $2; exit }' <<<"$sources")
[ -n "$mirror" ] || skip "this machine's apt names no Debian mirror to take Debian 13 (trixie) from"
wget -q -T 15 -t 1 -O /dev/null "$mirror/dists/trixie/InRelease" ||
  skip "the Debian mirror this machine uses offers no Debian 13 (trixie), or cannot be reached"

# The mirrors' hosts stay out of everything this script prints or keeps.
redact_script=$(awk '{ split($2, part, "/"); print "s#" part[1] "//" part[3] "#<mirror>#g" }' <<<"$sources")
redact() { sed -e "$redact_script"; }

mkdir -p "$cache"
exec 9>"$cache/$key.lock"
if ! flock -w "$lock_wait" 9; then
  fail "another run has been making $dir for over $lock_wait s; try again when it is done"
fi
# The run that held the lock may have made it meanwhile.
[ -f "$dir/ready" ] && hand_out

mkdir -p "$dir"
log=$dir/make-root.log
quietly() {
  local status=0
  "$@" 2>&1 | redact >>"$log" || status=${PIPESTATUS[0]}
  if [ "$status" -ne 0 ]; then
    echo "make-root: failed ($status): $*" | redact >&2
    tail -n 40 "$log" >&2
    return 1
  fi
}

new=$dir/root.new
rm -rf --one-file-system "$new"
: >"$log"
started=$(date +%s)
echo "make-root: bootstrapping Debian 13 (trixie) into $dir (a few minutes, once)" >&2
quietly debootstrap --variant=minbase --arch=amd64 trixie "$new" "$mirror"

mount -t proc proc "$new/proc"
mount_root_dev "$new"
cp -L /etc/resolv.conf "$new/etc/resolv.conf"
printf '%s\n' "$sources" >"$new/etc/apt/sources.list"
printf '#!/bin/sh\nexit 101\n' >"$new/usr/sbin/policy-rc.d"
chmod +x "$new/usr/sbin/policy-rc.d"
in_new() { chroot "$new" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive "$@"; }
echo "make-root: installing ${#packages[@]} packages and what they need" >&2
quietly in_new apt-get update
quietly in_new apt-get install -y --no-install-recommends "${packages[@]}"
quietly in_new apt-get clean
unmount_below "$new"
# Nothing kept names the mirror: apt's lists are named after its host.
rm -f "$new/etc/apt/sources.list" "$new/etc/resolv.conf"
rm -rf "$new/var/lib/apt/lists"/*
mkdir -p "$new/var/lib/apt/lists/partial"

rm -rf --one-file-system "$dir/root"
mv "$new" "$dir/root"
echo "$list" >"$dir/ready"
echo "make-root: Debian 13 root made in $(($(date +%s) - started)) s" >&2

# A changed package list leaves the old root behind: roots no run has asked
# for in two weeks go, each only while no run is making it.
prune_unused() {
  local other
  for other in "$cache"/*/; do
    other=${other%/}
    if [ "$other" = "$dir" ] || [ ! -f "$other/ready" ] ||
      [ -n "$(find "$other/used" -mtime -14 2>/dev/null)" ]; then
      continue
    fi
    if (flock -n 7 && rm -rf --one-file-system "$other") 7>"$other.lock"; then
      echo "make-root: removed the unused $other" >&2
    fi
  done
}
prune_unused
hand_out
