#!/usr/bin/env bash
# The Debian package installed as a user installs it, in a clean Debian 12
# root (debootstrap, minbase): apt-get installs dist/vardelin_*.deb and pulls
# only runtime libraries; an ordinary user starts /usr/bin/vardelin on Xvfb and
# saves and loads the list in ~/.local/share/vardelin/set.dat; a purge leaves
# nothing of the package behind but that list, and takes back the access to
# /dev/uinput the package's rule gave the user.
#   install.sh DIST WORK
# DIST holds the package; WORK receives the root. The bootstrapped root is kept
# as a tarball in $VARDELIN_ROOT_CACHE (default /var/tmp/vardelin-install-test)
# and extracted fresh each run; VARDELIN_COLD=1 bootstraps anew. Exits 77 where
# a root cannot be made here (not root, no debootstrap, no mirror) or there is
# no package yet.
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../../scripts" && pwd)
dist=$1 work=$2
user=tester
cache=${VARDELIN_ROOT_CACHE:-/var/tmp/vardelin-install-test}
pristine=$cache/bookworm-minbase-amd64.tar.zst

skip() {
  echo "SKIP: $*"
  exit 77
}

[ "$(id -u)" -eq 0 ] || skip "making a Debian root needs root"
for tool in debootstrap unshare chroot zstd wget Xvfb openbox xdotool xwininfo setfacl getfacl; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh installs it)"
done
# Every mount below lives in a mount namespace of this script's own, so the
# kernel takes them all down with its last process, even one killed outright.
if [ -z "${VARDELIN_PRIVATE_MOUNTS:-}" ]; then
  unshare --mount --propagation private true 2>/dev/null || skip "no private mount namespace here"
  VARDELIN_PRIVATE_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
fi

sources=$("$here/apt-sources.sh")
mirror=$(awk '$3 == "bookworm" { print $2; exit }' <<<"$sources")
[ -n "$mirror" ] || skip "this machine's apt has no Debian 12 (bookworm) mirror"
wget -q -T 15 -t 1 -O /dev/null "$mirror/dists/bookworm/InRelease" ||
  skip "no network to this machine's Debian mirror"

shopt -s nullglob
packages=("$dist"/vardelin_*_amd64.deb)
shopt -u nullglob
# Without a package there is nothing to install: skipped, unless the test
# command built the packages just before (VARDELIN_REQUIRE_PACKAGES=1).
if [ ${#packages[@]} -eq 0 ] && [ "${VARDELIN_REQUIRE_PACKAGES:-0}" != 1 ]; then
  skip "no package in $dist: scripts/package.sh builds it"
fi
if [ ${#packages[@]} -ne 1 ]; then
  echo "FAIL: expected one package in $dist, found ${#packages[@]}: run scripts/package.sh"
  exit 1
fi
package=${packages[0]}

# The mirrors' hosts stay out of everything this test prints.
redact_script=$(awk '{ split($2, part, "/"); print "s#" part[1] "//" part[3] "#<mirror>#g" }' <<<"$sources")
redact() { sed -e "$redact_script"; }
log=$work/install.log
# Runs a step, its output kept in the log and shown (without the mirror) if it fails.
quietly() {
  if ! "$@" >"$log" 2>&1; then
    echo "FAIL: $*" | redact
    tail -n 40 "$log" | redact
    return 1
  fi
}

root=$work/root
unmount_root() {
  local target
  # Deepest first; lazily where a process still holds one.
  awk -v r="$root/" 'index($2, r) == 1 { print $2 }' /proc/self/mounts | sort -r |
    while read -r target; do
      umount "$target" 2>/dev/null || umount -l "$target"
    done
}
remove_root() {
  unmount_root
  # Nothing may be mounted below when it goes: /dev and the X sockets are bound in.
  if awk -v r="$root/" 'index($2, r) == 1 { found = 1 } END { exit !found }' /proc/self/mounts; then
    echo "install: $root still has mounts, left in place" >&2
    return 1
  fi
  rm -rf --one-file-system "$root"
}
trap 'remove_root' EXIT
# A signal ends the script through its exit trap, which bash skips otherwise.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
mkdir -p "$work"
remove_root

phase_start=$(date +%s)
phase() { # name
  local now
  now=$(date +%s)
  echo "phase $1: $((now - phase_start)) s"
  phase_start=$now
}

# --- bootstrap: a pristine root, from the cache when it is recent enough.
mkdir -p "$cache"
if [ -n "${VARDELIN_COLD:-}" ] || [ -z "$(find "$pristine" -mtime -7 2>/dev/null)" ]; then
  echo "install: bootstrapping Debian 12 (minbase)"
  quietly debootstrap --variant=minbase --arch=amd64 bookworm "$root" "$mirror"
  # Kept before anything else touches the root, so every run starts from
  # exactly what debootstrap made.
  tar --numeric-owner --xattrs -C "$root" -cf - . | zstd -q -T2 -o "$pristine.$$"
  mv -f "$pristine.$$" "$pristine"
else
  echo "install: Debian 12 (minbase) root from $pristine"
  mkdir -p "$root"
  zstd -dc "$pristine" | tar --numeric-owner --xattrs -C "$root" -xpf -
fi
phase bootstrap

# --- install: the dependencies first, then the package, which must then pull nothing.
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive "$@"; }
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
# A /dev of the root's own, with the host's usual nodes bound in: the root
# gets a /dev/uinput the package's scripts act on, which must not be the host's.
mount -t tmpfs -o mode=755,nosuid dev "$root/dev"
for node in null zero full random urandom tty; do
  touch "$root/dev/$node"
  mount --bind "/dev/$node" "$root/dev/$node"
done
mkdir "$root/dev/pts" "$root/dev/shm"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
ln -s pts/ptmx "$root/dev/ptmx"
ln -s /proc/self/fd "$root/dev/fd"
# The misc device's number, as the kernel makes it; nothing here opens it.
mknod -m 600 "$root/dev/uinput" c 10 223
[ -d /tmp/.X11-unix ] || install -d -m 1777 /tmp/.X11-unix
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
printf '%s\n' "$sources" >"$root/etc/apt/sources.list"
# Services a package would start have no init to stop them here.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
in_root useradd --create-home --shell /bin/sh "$user"

installed() { in_root dpkg-query -W -f '${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | sort; }
listing() { # every file of the root outside the places that change on their own
  in_root find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp -o -path /run \
    -o -path /var/cache -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /var/log \
    -o -path "/home/$user" \) -prune -o -print | sort
}

quietly in_root apt-get update
base_packages=$(installed)
cp "$package" "$root/tmp/vardelin.deb"
chmod 644 "$root/tmp/vardelin.deb"
# What apt installs for the package as a user runs it (Recommends included),
# without the package, so the root's files can be compared before and after it.
needs=()
for field in Pre-Depends Depends Recommends; do
  value=$(dpkg-deb -f "$package" "$field")
  [ -z "$value" ] || needs+=("$value")
done
[ ${#needs[@]} -eq 0 ] || quietly in_root apt-get satisfy -y "${needs[@]}"
dependency_packages=$(installed)
before=$(listing)
quietly in_root apt-get install -y /tmp/vardelin.deb
phase install

fail=0
pulled=$(comm -13 <(echo "$dependency_packages") <(installed))
if [ "$pulled" != vardelin ]; then
  echo "FAIL: with its dependencies present, installing the package also installed:"
  grep -vx vardelin <<<"$pulled" | sed 's/^/  /'
  fail=1
fi
new_packages=$(comm -13 <(echo "$base_packages") <(installed))
echo "install: apt-get pulled $(($(wc -l <<<"$new_packages") - 1)) packages besides vardelin"
tools=$(grep -E -- '-dev$|^wine|^mingw|^gcc|^g\+\+|^cmake$|^xvfb$|^xdotool$' <<<"$new_packages" || true)
if [ -n "$tools" ]; then
  echo "FAIL: the package pulled build or test tools:"
  sed 's/^/  /' <<<"$tools"
  fail=1
else
  echo "ok: no development package, compiler, Wine, CMake, Xvfb or xdotool pulled"
fi
files=$(in_root dpkg -L vardelin)
for path in /usr/bin/vardelin /usr/share/applications/com.quillmere.Vardelin.desktop \
  /usr/share/metainfo/com.quillmere.Vardelin.metainfo.xml /usr/share/man/man1/vardelin.1.gz \
  /usr/share/doc/vardelin/copyright; do
  grep -qx "$path" <<<"$files" || { echo "FAIL: the package has no $path"; fail=1; }
done
for size in 16 32 48 64 128 256; do
  grep -q "^/usr/share/icons/hicolor/${size}x$size/apps/" <<<"$files" ||
    { echo "FAIL: the package has no ${size}x$size icon"; fail=1; }
done

# --- run: an ordinary user of the root, on a display of its own.
"$scripts/with-xvfb.sh" "$here/list-round-trip.sh" "$root" "$user" || fail=1
phase run

# --- purge: nothing of the package is left but the user's list, and the
# user at the seat may no longer open /dev/uinput. The entry is the one the
# rule's uaccess tag makes for that user (no udev or logind runs here).
uid=$(awk -F: -v u="$user" '$1 == u { print $3 }' "$root/etc/passwd")
uinput_acl() { getfacl --omit-header --numeric "$root/dev/uinput" 2>/dev/null | grep "^user:$uid:" || true; }
setfacl -m "u:$uid:rw" "$root/dev/uinput"
[ -n "$(uinput_acl)" ] || { echo "FAIL: the test could not give $user an entry on /dev/uinput"; fail=1; }
own_files=$(while read -r path; do [ -d "$root$path" ] || echo "$path"; done <<<"$files")
quietly in_root apt-get purge -y vardelin
phase purge
if [ -c "$root/dev/uinput" ] && [ -z "$(uinput_acl)" ]; then
  echo "ok: after the purge /dev/uinput has no entry for $user"
else
  echo "FAIL: after the purge /dev/uinput still lets $user in: $(uinput_acl)"
  fail=1
fi
status=$(in_root dpkg-query -W -f '${db:Status-Abbrev}' vardelin 2>/dev/null || true)
if [ -n "$status" ] && [ "${status:0:2}" != "un" ] && [ "${status:0:2}" != "pn" ]; then
  echo "FAIL: dpkg still knows vardelin after the purge: $status"
  fail=1
fi
left=$(while read -r path; do [ ! -e "$root$path" ] && [ ! -L "$root$path" ] || echo "$path"; done <<<"$own_files")
changed=$(diff <(echo "$before") <(listing) | grep '^[<>]' || true)
named=$(in_root find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp \
  -o -path "/home/$user" \) -prune -o -iname '*vardelin*' -print)
if [ -n "$left$changed$named" ]; then
  echo "FAIL: the purge left files behind (< gone, > new, against the root before the install):"
  printf '%s\n' "$left" "$changed" "$named" | grep -v '^$' | sort -u | sed 's/^/  /'
  fail=1
else
  echo "ok: the purge removed every file of the package; the root is as before it"
fi
if [ -f "$root/home/$user/.local/share/vardelin/set.dat" ]; then
  echo "ok: the user's list is still there after the purge"
else
  echo "FAIL: no user's list after the purge"
  fail=1
fi

exit "$fail"
