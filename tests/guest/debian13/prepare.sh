#!/usr/bin/env bash
# Makes the Debian 13 (trixie) test machine: a root bootstrapped from this
# machine's own apt mirror with the desktops of `packages` (no Recommends), the
# test user "tester" (uid 1000, in the input group), trixie's own kernel in its
# /boot, and beside it a small initrd whose init mounts that root over 9p and
# execs systemd.
#   prepare.sh [CACHE_ROOT]
# CACHE_ROOT (default /var/tmp/vardelin-guest13) keeps one folder per package
# list and recipe, so a fresh clone reuses it; CACHE_ROOT/current names the
# one run.sh boots. A root is built aside and renamed into place, and a lock
# keeps a second run from building the same one: two runs at once are safe.
# Exits 77 where it cannot be made here (not root, no qemu, no debootstrap,
# no static busybox, no mirror with trixie). The mirror's host is written
# nowhere: the root keeps no apt source or list, and logs are shown redacted.
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
cache=${1:-${VARDELIN_GUEST13_CACHE:-/var/tmp/vardelin-guest13}}
busybox=/bin/busybox

skip() {
  echo "SKIP: $*"
  exit 77
}

[ "$(id -u)" -eq 0 ] || skip "making a Debian root needs root"
for tool in qemu-system-x86_64 debootstrap unshare chroot cpio xz modprobe flock wget; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh installs it)"
done
# The initrd runs busybox before any library is there.
[ -x "$busybox" ] && ! ldd "$busybox" >/dev/null 2>&1 ||
  skip "no static busybox (package busybox-static)"

# Every mount below lives in a mount namespace of this script's own, so the
# kernel takes them all down with its last process, even one killed outright.
if [ -z "${VARDELIN_PRIVATE_MOUNTS:-}" ]; then
  unshare --mount --propagation private true 2>/dev/null || skip "no private mount namespace here"
  VARDELIN_PRIVATE_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
fi

packages=$(sed 's/#.*//' "$here/packages" | xargs)

# Building the root: everything that decides what the root holds is in here,
# so its text (without comments) keys the cache together with the package list.
build_root() {
  local root=$1 sources=$2 mirror=$3 log=$4
  debootstrap --variant=minbase --arch=amd64 trixie "$root" "$mirror" >"$log" 2>&1
  mount -t proc proc "$root/proc"
  mount -t sysfs sysfs "$root/sys"
  mount -t tmpfs -o mode=755,nosuid dev "$root/dev"
  local node
  for node in null zero full random urandom tty; do
    touch "$root/dev/$node"
    mount --bind "/dev/$node" "$root/dev/$node"
  done
  mkdir "$root/dev/pts" "$root/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
  ln -s pts/ptmx "$root/dev/ptmx"
  ln -s /proc/self/fd "$root/dev/fd"
  rm -f "$root/etc/apt/sources.list"
  printf '%s\n' "$sources" >"$root/tmp/sources.list"
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod +x "$root/usr/sbin/policy-rc.d"
  cp -L /etc/resolv.conf "$root/etc/resolv.conf"
  in_root() {
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
      DEBIAN_FRONTEND=noninteractive "$@"
  }
  local apt=(apt-get -q -o Dir::Etc::SourceList=/tmp/sources.list -o Dir::Etc::SourceParts=-)
  in_root "${apt[@]}" update >>"$log" 2>&1
  # shellcheck disable=SC2086 # one word a package
  in_root "${apt[@]}" install -y --no-install-recommends $packages >>"$log" 2>&1
  in_root useradd --create-home --uid 1000 --groups input,video,render,audio \
    --shell /bin/bash tester >>"$log" 2>&1
  in_root passwd --delete tester >>"$log" 2>&1
  in_root systemd-machine-id-setup >>"$log" 2>&1
  echo vardelin-guest13 >"$root/etc/hostname"
  # The machine has no network and no use for what pointed at the mirror.
  rm -rf "$root/tmp/sources.list" "$root/usr/sbin/policy-rc.d" "$root/etc/resolv.conf" \
    "$root"/var/lib/apt/lists/* "$root"/var/cache/apt/*.bin "$root"/var/cache/apt/archives/*.deb \
    "$root"/boot/initrd.img-*
  umount -R "$root/dev" "$root/sys" "$root/proc"
}

key=$( (
  echo "$packages"
  declare -f build_root
) | sha256sum | cut -c1-16)
dest=$cache/$key
initrd=$dest/initrd-$(sha256sum "$here/init" | cut -c1-16).img

work=
cleanup() {
  [ -n "$work" ] || return 0
  awk -v r="$work/" 'index($2, r) == 1 { print $2 }' /proc/self/mounts | sort -r |
    while read -r target; do umount "$target" 2>/dev/null || umount -l "$target"; done
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

make_root() {
  local sources mirror security redact_script started
  sources=$("$here/../../package/apt-sources.sh")
  mirror=$(awk '$3 == "bookworm" { print $2; exit }' <<<"$sources")
  security=$(awk '$3 == "bookworm-security" { print $2; exit }' <<<"$sources")
  [ -n "$mirror" ] || skip "this machine's apt names no Debian mirror"
  wget -q -T 15 -t 1 -O /dev/null "$mirror/dists/trixie/InRelease" ||
    skip "this machine's Debian mirror has no trixie (or cannot be reached)"
  sources="deb $mirror trixie main
deb $mirror trixie-updates main"
  [ -z "$security" ] || sources+="
deb $security trixie-security main"
  redact_script=$(awk '{ split($2, part, "/"); print "s#" part[1] "//" part[3] "#<mirror>#g" }' <<<"$sources")

  echo "prepare: building the Debian 13 root $key (about 10 minutes)"
  started=$(date +%s)
  work=$(mktemp -d "$cache/.build.XXXXXX")
  chmod 755 "$work"
  # Run apart, so that set -e holds in it (a condition would switch it off).
  (
    set -e
    build_root "$work/root" "$sources" "$mirror" "$work/build.log"
  ) &
  if ! wait $!; then
    echo "FAIL: building the Debian 13 root; the log's end:"
    tail -n 40 "$work/build.log" | sed -e "$redact_script"
    exit 1
  fi
  # debootstrap's own log names the mirror too.
  rm -f "$work/build.log" "$work/root/var/log/bootstrap.log"
  mv -T "$work" "$dest"
  work=
  echo "prepare: root made in $(($(date +%s) - started)) s"
}

make_initrd() {
  local root=$dest/root version n=10 module
  version=$(find "$root/lib/modules" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort -V | tail -n1)
  [ -f "$root/boot/vmlinuz-$version" ] || { echo "FAIL: no kernel $version in $root/boot"; exit 1; }
  ln -sfn "root/boot/vmlinuz-$version" "$dest/vmlinuz"
  work=$(mktemp -d "$dest/.initrd.XXXXXX")
  mkdir -p "$work"/tree/{bin,modules,newroot,proc,sys,dev}
  cp "$busybox" "$work/tree/bin/busybox"
  install -m 0755 "$here/init" "$work/tree/init"
  # Loaded by init in the order modprobe resolves them, each once; busybox's
  # insmod takes them unpacked.
  modprobe -d "$root" -S "$version" -a --show-depends 9pnet_virtio 9p virtio_pci overlay |
    awk '$1 == "insmod" && !seen[$2]++ { print $2 }' >"$work/modules.list"
  while read -r module; do
    case $module in
      *.xz) xz -dc "$module" >"$work/tree/modules/$n-$(basename "$module" .xz)" ;;
      *) cp "$module" "$work/tree/modules/$n-$(basename "$module")" ;;
    esac
    n=$((n + 1))
  done <"$work/modules.list"
  # Uncompressed: unpacking costs less under emulation than inflating.
  (cd "$work/tree" && find . | cpio --quiet -o -H newc -R 0:0) >"$work/initrd.img"
  mv -f "$work/initrd.img" "$initrd"
  find "$dest" -maxdepth 1 -name 'initrd-*.img' ! -path "$initrd" -delete
  rm -rf "$work"
  work=
}

mkdir -p "$cache"
exec {lock}>"$cache/.lock-$key"
# A second run waits for the first to finish the same root, within a bound.
flock -w 1800 "$lock" || { echo "FAIL: another prepare.sh held $cache/.lock-$key for 30 minutes"; exit 1; }
[ -d "$dest" ] || make_root
[ -f "$initrd" ] || make_initrd
ln -sfn "$key" "$cache/.current.$$"
mv -T "$cache/.current.$$" "$cache/current"
echo "prepare: Debian 13 machine $key ready in $dest"
