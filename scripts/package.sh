#!/usr/bin/env bash
# Builds the packages a user installs into dist/, each with a .sha256 beside
# it: the Debian packages of the Linux program built on this machine's Debian
# 12 (vardelin_<version>_amd64.deb and the optional
# vardelin-uinput_<version>_all.deb), the same built again inside a Debian 13
# root with that release's compiler, Qt and libei (<version>~deb13u1, see
# scripts/debian13/), and the zip of the Windows program.
# VARDELIN_PACKAGE_BUILD=<folder prefix> builds in <prefix>-linux,
# <prefix>-debian13 and <prefix>-windows instead of the usual folders.
# Where no Debian 13 root can be had (it needs root, debootstrap, this
# machine's Debian mirror and a private mount namespace) the Debian 13
# packages are left out, and it says so, also in dist/left-out: one line per
# package left out, its name, a tab and why. The package tests skip those with
# that reason, and fail for any other package that is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

linux_build=build/linux-package
debian13_build=build/debian13-package
windows_build=build/windows
if [ -n "${VARDELIN_PACKAGE_BUILD:-}" ]; then
  linux_build=$VARDELIN_PACKAGE_BUILD-linux
  debian13_build=$VARDELIN_PACKAGE_BUILD-debian13
  windows_build=$VARDELIN_PACKAGE_BUILD-windows
fi
dist=$PWD/dist
# The Debian 13 compiler's cache outlives clones, as the root does.
debian13_ccache=${VARDELIN_DEBIAN13_CACHE:-/var/tmp/vardelin-debian13}/ccache

# Only the programs: the packages hold nothing else, and the tests take longest to build.
cmake --preset linux-package -B "$linux_build" >/dev/null
cmake --build "$linux_build" --target vardelin
cmake --preset windows -B "$windows_build" >/dev/null
cmake --build "$windows_build" --target Vardelin

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$linux_build/CPackConfig.cmake")
debs=()
for release_version in "$version" "$version~deb13u1"; do
  debs+=("vardelin_${release_version}_amd64.deb" "vardelin-uinput_${release_version}_all.deb")
done
zip=Vardelin-${version}-win64.zip

mkdir -p "$dist"
for package in "${debs[@]}" "$zip"; do
  rm -f "$dist/$package" "$dist/$package.sha256"
done
rm -f "$dist/left-out"
(cd "$linux_build" && cpack -G DEB -D CPACK_OUTPUT_FILE_PREFIX="$dist")
(cd "$windows_build" && cpack -G ZIP -D CPACK_OUTPUT_FILE_PREFIX="$dist")

# The Debian 13 build: configured, built and packed inside the root, so its
# Depends are what dpkg-shlibdeps finds there.
build_in_debian13() {
  mkdir -p "$debian13_ccache"
  scripts/debian13/run.sh --bind "$debian13_ccache" env CCACHE_DIR="$debian13_ccache" \
    CCACHE_BASEDIR="$PWD" CCACHE_MAXSIZE=2G sh -c '
      set -e
      cmake --preset linux-package -B "$1" -DVARDELIN_TESTS=OFF \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
      cmake --build "$1" --target vardelin
      cd "$1" && cpack -G DEB -D CPACK_OUTPUT_FILE_PREFIX="$2"' sh "$debian13_build" "$dist"
}
# What the root's scripts say as they skip ("SKIP: why") is kept for the
# reason; everything they say is shown as it comes.
said=$(mktemp)
trap 'rm -f "$said"' EXIT
status=0
build_in_debian13 2> >(tee "$said" >&2) || status=$?
wait $! || true
written=("$zip")
case $status in
  0) written+=("${debs[@]}") ;;
  77)
    why=$(sed -n 's/^SKIP: //p' "$said" | tail -n 1)
    reason="the Debian 13 root cannot be had here${why:+: $why}"
    echo "package: no Debian 13 packages: $reason" >&2
    written+=("${debs[@]:0:2}")
    for package in "${debs[@]:2}"; do
      printf '%s\t%s\n' "$package" "$reason" >>"$dist/left-out"
    done
    ;;
  *) exit "$status" ;;
esac

cd "$dist"
for package in "${written[@]}"; do
  sha256sum "$package" >"$package.sha256"
done
ls -l "${written[@]}"
