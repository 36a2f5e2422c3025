#!/usr/bin/env bash
# A release's Debian packages installed as a user installs them, in a clean
# root of that release (debootstrap, minbase): apt-get installs the program's
# package and pulls only runtime libraries, and the package holds no udev
# rule; the optional vardelin-uinput installs beside it; an ordinary user
# starts /usr/bin/vardelin on Xvfb and saves and loads the list in
# ~/.local/share/vardelin/set.dat; purging vardelin-uinput takes back the
# access to /dev/uinput its rule gave the user, and purging both leaves
# nothing of them behind but that list.
#   install.sh RELEASE DIST VERSION WORK
# RELEASE is bookworm (Debian 12, the packages of that VERSION) or trixie
# (Debian 13, VERSION~deb13u1); DIST holds the packages; WORK receives the
# root. Each release's bootstrapped root is kept as a tarball in
# $VARDELIN_ROOT_CACHE (default /var/tmp/vardelin-install-test) and extracted
# fresh each run; VARDELIN_COLD=1 bootstraps anew. Exits 77 where a root
# cannot be made here (not root, no debootstrap, no mirror) or there is no
# package yet.
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../../scripts" && pwd)
# shellcheck source=../../scripts/chroot-mounts.sh
. "$scripts/chroot-mounts.sh"
[ $# -eq 4 ] || {
  echo "usage: install.sh bookworm|trixie DIST VERSION WORK" >&2
  exit 2
}
release=$1 dist=$2 version=$3
# Absolute, as the mounts below are found by their paths.
work=$(realpath -m "$4")
case "$release" in
  bookworm) debian="Debian 12" suffix= ;;
  trixie) debian="Debian 13" suffix="~deb13u1" ;;
  *)
    echo "install.sh: no packages are built for the release '$release' (bookworm or trixie)" >&2
    exit 2
    ;;
esac
user=tester
cache=${VARDELIN_ROOT_CACHE:-/var/tmp/vardelin-install-test}
pristine=$cache/$release-minbase-amd64.tar.zst

skip() {
  echo "SKIP: $*"
  exit 77
}

[ "$(id -u)" -eq 0 ] || skip "making a Debian root needs root"
for tool in debootstrap unshare chroot flock zstd wget Xvfb openbox xdotool xwininfo setfacl getfacl; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh installs it)"
done
# Every mount below lives in a mount namespace of this script's own, so the
# kernel takes them all down with its last process, even one killed outright.
if [ -z "${VARDELIN_PRIVATE_MOUNTS:-}" ]; then
  unshare --mount --propagation private true 2>/dev/null || skip "no private mount namespace here"
  VARDELIN_PRIVATE_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
fi

sources=$("$here/apt-sources.sh" "$release")
mirror=$(awk -v r="$release" '$3 == r { print $2; exit }' <<<"$sources")
[ -n "$mirror" ] || skip "this machine's apt names no Debian mirror for $debian ($release)"
wget -q -T 15 -t 1 -O /dev/null "$mirror/dists/$release/InRelease" ||
  skip "no network to this machine's Debian mirror, or it has no $release"

package=$dist/vardelin_$version${suffix}_amd64.deb
uinput_package=$dist/vardelin-uinput_$version${suffix}_all.deb
# shellcheck source=missing-package.sh
. "$here/missing-package.sh"
for file in "$package" "$uinput_package"; do
  [ -f "$file" ] || missing_package "$dist" "$file"
done

# The mirrors' hosts stay out of everything this test prints.
redact_script=$(awk '{ split($2, part, "/"); print "s#" part[1] "//" part[3] "#<mirror>#g" }' <<<"$sources")
redact() { sed -e "$redact_script"; }
log=$work/install-$release.log
# Runs a step, its output kept in the log without the mirror, and shown if it fails.
quietly() {
  local status=0
  "$@" 2>&1 | redact >"$log" || status=${PIPESTATUS[0]}
  if [ "$status" -ne 0 ]; then
    echo "FAIL: $*" | redact
    tail -n 40 "$log"
    return 1
  fi
}

root=$work/root-$release
unmount_root() { unmount_below "$root"; }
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
  echo "install: bootstrapping $debian (minbase)"
  quietly debootstrap --variant=minbase --arch=amd64 "$release" "$root" "$mirror"
  # Kept before anything else touches the root, so every run starts from
  # exactly what debootstrap made, less the mirror it came from.
  rm -f "$root/etc/apt/sources.list"
  tar --numeric-owner --xattrs -C "$root" -cf - . | zstd -q -T2 -o "$pristine.$$"
  mv -f "$pristine.$$" "$pristine"
else
  echo "install: $debian (minbase) root from $pristine"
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
mount_root_dev "$root"
# The misc device's number, as the kernel makes it; nothing here opens it.
mknod -m 600 "$root/dev/uinput" c 10 223
[ -d /tmp/.X11-unix ] || install -d -m 1777 /tmp/.X11-unix
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
# The packages apt fetched are kept for the next run of this release; one
# run at a time uses them.
archives=$cache/$release-archives
mkdir -p "$archives/partial"
exec 8>"$archives.lock"
flock -w 900 8 || { echo "FAIL: another install test has held $archives for 15 minutes"; exit 1; }
mount --bind "$archives" "$root/var/cache/apt/archives"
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
cp "$uinput_package" "$root/tmp/vardelin-uinput.deb"
chmod 644 "$root/tmp/vardelin.deb" "$root/tmp/vardelin-uinput.deb"
# What apt installs for both packages as a user runs it (Recommends included),
# without them, so the root's files can be compared before and after them.
needs=()
for deb in "$package" "$uinput_package"; do
  for field in Pre-Depends Depends Recommends; do
    value=$(dpkg-deb -f "$deb" "$field")
    [ -z "$value" ] || needs+=("$value")
  done
done
[ ${#needs[@]} -eq 0 ] || quietly in_root apt-get satisfy -y "${needs[@]}"
before=$(listing)
fail=0
install_alone() { # name deb-in-root
  local before_it pulled
  before_it=$(installed)
  quietly in_root apt-get install -y "$2"
  pulled=$(comm -13 <(echo "$before_it") <(installed))
  if [ "$pulled" != "$1" ]; then
    echo "FAIL: with its dependencies present, installing $1 also installed:"
    grep -vx "$1" <<<"$pulled" | sed 's/^/  /'
    fail=1
  fi
}
install_alone vardelin /tmp/vardelin.deb
phase install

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
rules=$(grep -E '/udev/|\.rules$' <<<"$files" || true)
if [ -n "$rules" ]; then
  echo "FAIL: vardelin itself installs udev files, which belong to vardelin-uinput:"
  sed 's/^/  /' <<<"$rules"
  fail=1
fi

# The optional package: only the rule and its documents, nothing pulled.
install_alone vardelin-uinput /tmp/vardelin-uinput.deb
uinput_files=$(in_root dpkg -L vardelin-uinput)
grep -qx /usr/lib/udev/rules.d/60-vardelin-uinput.rules <<<"$uinput_files" ||
  { echo "FAIL: vardelin-uinput installed no uinput rule"; fail=1; }
files+=$'\n'$uinput_files
# --- run: an ordinary user of the root, on a display of its own.
"$scripts/with-xvfb.sh" "$here/list-round-trip.sh" "$root" "$user" || fail=1
phase run

# --- purge: purging vardelin-uinput takes away the user at the seat's access
# to /dev/uinput; the entry is the one the rule's uaccess tag makes for that
# user (no udev or logind runs here). Then nothing of either package is left
# but the user's list.
uid=$(awk -F: -v u="$user" '$1 == u { print $3 }' "$root/etc/passwd")
uinput_acl() { getfacl --omit-header --numeric "$root/dev/uinput" 2>/dev/null | grep "^user:$uid:" || true; }
setfacl -m "u:$uid:rw" "$root/dev/uinput"
[ -n "$(uinput_acl)" ] || { echo "FAIL: the test could not give $user an entry on /dev/uinput"; fail=1; }
own_files=$(while read -r path; do [ -d "$root$path" ] || echo "$path"; done <<<"$files")
quietly in_root apt-get purge -y vardelin-uinput
if [ -c "$root/dev/uinput" ] && [ -z "$(uinput_acl)" ]; then
  echo "ok: after purging vardelin-uinput /dev/uinput has no entry for $user"
else
  echo "FAIL: after purging vardelin-uinput /dev/uinput still lets $user in: $(uinput_acl)"
  fail=1
fi
quietly in_root apt-get purge -y vardelin
phase purge
for name in vardelin vardelin-uinput; do
  status=$(in_root dpkg-query -W -f '${db:Status-Abbrev}' "$name" 2>/dev/null || true)
  if [ -n "$status" ] && [ "${status:0:2}" != "un" ] && [ "${status:0:2}" != "pn" ]; then
    echo "FAIL: dpkg still knows $name after the purge: $status"
    fail=1
  fi
done
left=$(while read -r path; do [ ! -e "$root$path" ] && [ ! -L "$root$path" ] || echo "$path"; done <<<"$own_files")
changed=$(diff <(echo "$before") <(listing) | grep '^[<>]' || true)
named=$(in_root find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp \
  -o -path "/home/$user" \) -prune -o -iname '*vardelin*' -print)
if [ -n "$left$changed$named" ]; then
  echo "FAIL: the purge left files behind (< gone, > new, against the root before the install):"
  printf '%s\n' "$left" "$changed" "$named" | grep -v '^$' | sort -u | sed 's/^/  /'
  fail=1
else
  echo "ok: the purge removed every file of both packages; the root is as before them"
fi
# What the mirror no longer offers goes from the kept packages.
quietly in_root apt-get autoclean
if [ -f "$root/home/$user/.local/share/vardelin/set.dat" ]; then
  echo "ok: the user's list is still there after the purge"
else
  echo "FAIL: no user's list after the purge"
  fail=1
fi

exit "$fail"
