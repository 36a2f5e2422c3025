#!/usr/bin/env bash
# Installs the Debian packages that are missing: with --run only what the Linux
# program needs to build and run, without an argument also what the Windows
# build and the tests need.
set -euo pipefail

run_packages=(
  cmake ninja-build g++ pkg-config zlib1g-dev
  qt6-base-dev qt6-qpa-plugins libx11-dev libxtst-dev
  qt6-wayland libevdev-dev libxkbcommon-dev libwayland-dev wayland-protocols qt6-base-private-dev
)
test_packages=(
  make ccache googletest libbenchmark-dev
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
  binutils-mingw-w64-x86-64 libz-mingw-w64-dev
  wine wine64
  xvfb openbox xdotool x11-utils x11-xserver-utils xserver-xephyr imagemagick fonts-wqy-zenhei
  liblnk-utils icoutils
  libxdo-dev desktop-file-utils qt6-base-private-dev
  at-spi2-core dbus-daemon python3-gi gir1.2-atspi-2.0
  dpkg-dev lintian appstream unzip
  debootstrap zstd xkb-data acl wget
  qemu-system-x86 busybox-static cpio kmod udev sway seatd weston wev ydotool python3-dbus
)

case "${1:-}" in
  --run) packages=("${run_packages[@]}") ;;
  "") packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: install-deps.sh [--run]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: run as root to install packages" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
