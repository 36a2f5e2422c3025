#!/usr/bin/env bash
# Runs a command as root inside the Debian 13 root that make-root.sh makes (and
# makes it first when there is none yet), with this source tree bound in at its
# own path, read and write, and the command started in the caller's folder
# when that lies in the tree, else at the tree's top. The root itself is seen
# read-only, so runs side by side cannot change it for each other; /tmp,
# /var/tmp, /run and root's home are empty and writable, and go with the run.
#   run.sh [--bind FOLDER]... [--package NAME]... [--] COMMAND [ARG...]
# --bind binds another folder of this machine in at its own path, read and
# write (a compiler cache, say). --package asks for a root with that Debian
# package as well (the tests' GoogleTest, say): a root of its own, made once. The command gets a clean environment: PATH,
# HOME=/root, LANG=C.UTF-8, and whatever it sets itself (env NAME=VALUE ...).
# Exits 77 where the root cannot be had (not root, no debootstrap, no
# mirror), else with the command's status.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=$(cd "$here/../.." && pwd)
# shellcheck source=../chroot-mounts.sh
. "$here/../chroot-mounts.sh"

usage() {
  echo "usage: run.sh [--bind FOLDER]... [--package NAME]... [--] COMMAND [ARG...]" >&2
  exit 2
}
binds=("$tree")
extra_packages=()
while [ $# -gt 0 ]; do
  case "$1" in
    --bind)
      [ $# -ge 2 ] || usage
      [ -d "$2" ] || {
        echo "run.sh: --bind $2: no such folder" >&2
        exit 2
      }
      binds+=("$(cd "$2" && pwd -P)")
      shift 2
      ;;
    --package)
      [ $# -ge 2 ] || usage
      extra_packages+=("$2")
      shift 2
      ;;
    --) shift && break ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || usage

case "$PWD/" in
  "$tree"/*) folder=$PWD ;;
  *) folder=$tree ;;
esac

root=$("$here/make-root.sh" "${extra_packages[@]}")
[ "$(id -u)" -eq 0 ] || {
  echo "SKIP: running in the Debian 13 root needs root" >&2
  exit 77
}

# Every mount below lives in a mount namespace of this run's own: the kernel
# takes them down with its last process, and no other run sees them.
if [ -z "${VARDELIN_PRIVATE_MOUNTS:-}" ]; then
  unshare --mount --propagation private true 2>/dev/null || {
    echo "SKIP: no private mount namespace here" >&2
    exit 77
  }
  again=()
  for folder_in in "${binds[@]:1}"; do
    again+=(--bind "$folder_in")
  done
  for package in "${extra_packages[@]}"; do
    again+=(--package "$package")
  done
  VARDELIN_PRIVATE_MOUNTS=1 exec unshare --mount --propagation private "$0" "${again[@]}" -- "$@"
fi

mount --bind "$root" "$root"
# The mount points are made in the kept root before it turns read-only; an
# empty folder left there changes nothing for the next run.
for folder_in in "${binds[@]}"; do
  mkdir -p "$root$folder_in"
done
mount -t proc proc "$root/proc"
mount_root_dev "$root"
mount -t tmpfs -o mode=1777 tmp "$root/tmp"
mount -t tmpfs -o mode=1777 tmp "$root/var/tmp"
mount -t tmpfs -o mode=755 run "$root/run"
mount -t tmpfs -o mode=700 home "$root/root"
for folder_in in "${binds[@]}"; do
  mkdir -p "$root$folder_in"
  mount --bind "$folder_in" "$root$folder_in"
done
mount -o remount,bind,ro "$root"

exec chroot "$root" /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin HOME=/root \
  LANG=C.UTF-8 ${TERM:+TERM="$TERM"} /usr/bin/env --chdir="$folder" "$@"
