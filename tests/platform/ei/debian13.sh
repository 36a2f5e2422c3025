#!/usr/bin/env bash
# Builds ei_tests inside a Debian 13 root (which has libei; Debian 12 has not)
# and runs them, from the Debian 12 host: the sources are bound at the same
# path in a mount namespace of this script's own, the build goes to
# build/<name> under them. Exits 77 (skipped) when no such root can be had.
#
#   debian13.sh [ROOT] [BUILD NAME]
#
# ROOT defaults to $VARDELIN_DEBIAN13_ROOT, else /var/tmp/vardelin-ei-dev; it
# needs g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-private-dev
# qt6-wayland libevdev-dev libxkbcommon-dev libwayland-dev libx11-dev
# libxtst-dev zlib1g-dev googletest libei-dev libeis-dev dbus-daemon.
set -euo pipefail

root=${1:-${VARDELIN_DEBIAN13_ROOT:-/var/tmp/vardelin-ei-dev}}
name=${2:-h-ei13}
source_dir=$(cd "$(dirname "$0")/../../.." && pwd)

if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null; then
  echo "debian13.sh: needs root and unshare to enter $root" >&2
  exit 77
fi
if [ ! -f "$root/usr/include/libei-1.0/libei.h" ] || [ ! -x "$root/usr/bin/cmake" ]; then
  echo "debian13.sh: no Debian 13 root with libei-dev and cmake at $root" >&2
  exit 77
fi

# Everything mounted here goes with the namespace when the script ends.
exec unshare --mount --propagation private -- bash -euo pipefail -c '
  root=$1 source_dir=$2 name=$3
  mkdir -p "$root$source_dir"
  mount --bind "$source_dir" "$root$source_dir"
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs tmpfs "$root/tmp"
  exec chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    bash -euo pipefail -c "
      cmake -S \"$source_dir\" -B \"$source_dir/build/$name\" -G Ninja \
        -DCMAKE_BUILD_TYPE=Debug -DVARDELIN_SANITIZE=ON -DVARDELIN_WITH_LIBEI=ON >/dev/null
      nice cmake --build \"$source_dir/build/$name\" -j2 --target ei_tests
      ctest --test-dir \"$source_dir/build/$name\" -R \"^linux[.]ei\$\" --output-on-failure
    "
' debian13 "$root" "$source_dir" "$name"
