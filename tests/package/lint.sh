#!/usr/bin/env bash
# Checks the packages scripts/package.sh wrote into dist/ as their users'
# tools see them: lintian, the desktop and AppStream validators, the files and
# modes the .deb installs, its computed Depends, the zip's contents and the
# checksums.
#   lint.sh <dist folder> <version>
# Without packages it is skipped (exit 77), unless VARDELIN_REQUIRE_PACKAGES=1.
set -euo pipefail

dist=$1
version=$2
deb=vardelin_${version}_amd64.deb
zip=Vardelin-${version}-win64.zip

for package in "$deb" "$zip"; do
  if [ ! -f "$dist/$package" ]; then
    echo "package test: $dist/$package is missing; scripts/package.sh builds it"
    [ "${VARDELIN_REQUIRE_PACKAGES:-0}" = 1 ] && exit 1
    exit 77
  fi
done

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

(cd "$dist" && sha256sum --check --strict "$deb.sha256" "$zip.sha256") || fail "checksums"

# Overridden tags are justified in the package's overrides file; any other
# warning or error fails.
lintian --fail-on error,warning --display-info "$dist/$deb" || fail "lintian"

dpkg-deb -x "$dist/$deb" "$scratch/root"
app=com.quillmere.Vardelin
desktop-file-validate "$scratch/root/usr/share/applications/$app.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$scratch/root/usr/share/metainfo/$app.metainfo.xml" || fail "metainfo"
grep -q "<release version=\"$version\"" "$scratch/root/usr/share/metainfo/$app.metainfo.xml" ||
  fail "metainfo names no release $version"

expected_files=(
  ./usr/bin/vardelin
  ./usr/lib/udev/rules.d/60-vardelin-uinput.rules
  ./usr/share/applications/$app.desktop
  ./usr/share/doc/vardelin/changelog.gz
  ./usr/share/doc/vardelin/copyright
)
for size in 128 16 256 32 48 64; do
  expected_files+=(./usr/share/icons/hicolor/${size}x${size}/apps/$app.png)
done
expected_files+=(
  ./usr/share/lintian/overrides/vardelin
  ./usr/share/man/man1/vardelin.1.gz
  ./usr/share/metainfo/$app.metainfo.xml
)
listing=$(dpkg-deb -c "$dist/$deb")
diff -u <(printf '%s\n' "${expected_files[@]}") \
  <(awk '$1 !~ /^d/ { print $6 }' <<<"$listing") || fail "the .deb's files"
# Owner root, directories and the program 0755, everything else 0644.
awk '$2 != "root/root" ||
     ($1 ~ /^d/ && $1 != "drwxr-xr-x") ||
     ($6 == "./usr/bin/vardelin" && $1 != "-rwxr-xr-x") ||
     ($1 ~ /^-/ && $6 != "./usr/bin/vardelin" && $1 != "-rw-r--r--")' <<<"$listing" |
  grep . && fail "the .deb's owners or modes"

depends=$(dpkg-deb -f "$dist/$deb" Depends)
echo "Depends: $depends"
[ -n "$depends" ] || fail "empty Depends"
grep -qiE 'wine|mingw|xvfb|xdotool|openbox|gtest|googletest|benchmark|imagemagick|lintian|atspi|python' \
  <<<"$depends" && fail "Depends names a build or test tool"
grep -q 'libqt6widgets6' <<<"$depends" || fail "Depends lacks the Qt widgets the program links"
grep -q 'qt6-wayland' <<<"$depends" || fail "Depends lacks the Wayland platform Qt loads"

top=Vardelin-${version}-win64
diff -u <(printf '%s\n' "$top/README.txt" "$top/Vardelin.exe") <(unzip -Z1 "$dist/$zip" | sort) ||
  fail "the zip's files"
unzip -p "$dist/$zip" "$top/Vardelin.exe" >"$scratch/Vardelin.exe"
[ "$(head -c 2 "$scratch/Vardelin.exe")" = MZ ] || fail "Vardelin.exe is no exe"
unzip -p "$dist/$zip" "$top/README.txt" >"$scratch/README.txt"
# Notepad on older Windows needs the byte order mark to read UTF-8, and CRLF to break lines.
[ "$(head -c 3 "$scratch/README.txt" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "README.txt has no BOM"
grep -qv $'\r$' "$scratch/README.txt" && fail "README.txt has a line without CRLF"
for text in F8 F9 Ctrl+A Ctrl+S set.dat Vardelin.exe 开始自动点击 "$version"; do
  grep -qF "$text" "$scratch/README.txt" || fail "README.txt does not mention $text"
done

[ "$failures" -eq 0 ] || exit 1
echo "package test: both packages pass"
