#!/usr/bin/env bash
# Makes what the test machine boots: Debian's own kernel (the one
# linux-image-amd64 depends on), its modules with their index, and a small
# initrd (static busybox, the 9p, virtio and overlay modules, init).
#   prepare.sh [CACHE_ROOT]
# CACHE_ROOT (default /var/tmp/vardelin-guest) keeps one folder per kernel
# version, so a fresh clone reuses it; CACHE_ROOT/current names the one run.sh
# boots. A folder is built aside and renamed into place, so two runs racing
# leave one whole folder. Exits 77 where it cannot be made here.
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
root=${1:-${VARDELIN_GUEST_CACHE:-/var/tmp/vardelin-guest}}

skip() {
  echo "SKIP: $*"
  exit 77
}

for tool in qemu-system-x86_64 apt-cache apt-get dpkg-deb depmod modprobe cpio; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh installs it)"
done
busybox=/bin/busybox
# The initrd runs busybox before any library is there.
[ -x "$busybox" ] && ! ldd "$busybox" >/dev/null 2>&1 ||
  skip "no static busybox (package busybox-static)"

version=$(apt-cache depends linux-image-amd64 2>/dev/null |
  awk '$1 == "Depends:" && $2 ~ /^linux-image-[0-9]/ { sub(/^linux-image-/, "", $2); print $2; exit }')
mkdir -p "$root"
if [ -z "$version" ]; then
  # Without apt's lists, a kernel fetched earlier still serves.
  version=$(readlink "$root/current" 2>/dev/null) ||
    skip "apt knows no linux-image-amd64 (apt-get update)"
fi

dest=$root/$version
# The initrd is named after its init, so a changed init gets a new one while
# the kernel stays.
initrd=$dest/initrd-$(sha256sum "$here/init" | cut -c1-16).img

# Scratch folders are global so the exit trap still sees them after a skip.
work=
trap '[ -z "$work" ] || rm -rf "$work"' EXIT

fetch_kernel() {
  work=$(mktemp -d "$root/.build.XXXXXX")
  chmod 755 "$work"
  cd "$work"
  # apt's output names the mirror, which stays out of every log.
  apt-get download "linux-image-$version" >/dev/null 2>&1 ||
    skip "apt-get download linux-image-$version failed (no access to the package mirror)"
  dpkg-deb -x linux-image-"$version"_*.deb unpacked
  mv "unpacked/boot/vmlinuz-$version" vmlinuz
  mkdir -p lib/modules
  mv "unpacked/lib/modules/$version" lib/modules/
  rm -rf unpacked linux-image-"$version"_*.deb
  depmod -b "$work" "$version"
  cd "$root"
  mv -T "$work" "$dest" 2>/dev/null || rm -rf "$work" # another run was first
  work=
}

make_initrd() {
  local n=10 module
  work=$(mktemp -d "$dest/.initrd.XXXXXX")
  mkdir -p "$work"/tree/{bin,modules,newroot,proc,sys,dev}
  cp "$busybox" "$work/tree/bin/busybox"
  install -m 0755 "$here/init" "$work/tree/init"
  # Loaded by init in the order modprobe resolves them, each once.
  modprobe -d "$dest" -S "$version" -a --show-depends 9pnet_virtio 9p virtio_pci overlay |
    awk '$1 == "insmod" && !seen[$2]++ { print $2 }' >"$work/modules.list"
  while read -r module; do
    cp "$module" "$work/tree/modules/$n-$(basename "$module")"
    n=$((n + 1))
  done <"$work/modules.list"
  # Uncompressed: unpacking costs less under emulation than inflating.
  (cd "$work/tree" && find . | cpio --quiet -o -H newc -R 0:0) >"$work/initrd.img"
  mv -f "$work/initrd.img" "$initrd"
  # qemu reads the whole initrd when it starts, so a run still booting an
  # older one loses nothing.
  find "$dest" -maxdepth 1 -name 'initrd-*.img' ! -path "$initrd" -delete
  rm -rf "$work"
  work=
}

[ -d "$dest" ] || fetch_kernel
[ -f "$initrd" ] || make_initrd
ln -sfn "$version" "$root/.current.$$"
mv -T "$root/.current.$$" "$root/current"
echo "guest kernel $version ready in $dest"
