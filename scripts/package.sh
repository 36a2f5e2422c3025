#!/usr/bin/env bash
# Builds the two packages a user installs into dist/: the Debian package of the
# Linux program and the zip of the Windows program, each with a .sha256 beside
# it. VARDELIN_PACKAGE_BUILD=<folder prefix> builds in <prefix>-linux and
# <prefix>-windows instead of the presets' own folders.
set -euo pipefail
cd "$(dirname "$0")/.."

linux_build=build/linux-package
windows_build=build/windows
if [ -n "${VARDELIN_PACKAGE_BUILD:-}" ]; then
  linux_build=$VARDELIN_PACKAGE_BUILD-linux
  windows_build=$VARDELIN_PACKAGE_BUILD-windows
fi
dist=$PWD/dist

# Only the programs: the packages hold nothing else, and the tests take longest to build.
cmake --preset linux-package -B "$linux_build" >/dev/null
cmake --build "$linux_build" --target vardelin
cmake --preset windows -B "$windows_build" >/dev/null
cmake --build "$windows_build" --target Vardelin

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$linux_build/CPackConfig.cmake")
deb=vardelin_${version}_amd64.deb
zip=Vardelin-${version}-win64.zip

mkdir -p "$dist"
rm -f "$dist/$deb" "$dist/$deb.sha256" "$dist/$zip" "$dist/$zip.sha256"
(cd "$linux_build" && cpack -G DEB -D CPACK_OUTPUT_FILE_PREFIX="$dist")
(cd "$windows_build" && cpack -G ZIP -D CPACK_OUTPUT_FILE_PREFIX="$dist")

cd "$dist"
for package in "$deb" "$zip"; do
  sha256sum "$package" >"$package.sha256"
done
ls -l "$deb" "$zip"
