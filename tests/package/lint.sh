#!/usr/bin/env bash
# Checks the packages scripts/package.sh wrote into dist/ for one Debian
# release, as their users' tools see them: lintian on each of its packages,
# the desktop and AppStream validators, the files and modes each .deb
# installs, the program's computed Depends and the checksums; with Debian 12's
# packages, the zip of the Windows program as well.
#   lint.sh DIST VERSION RELEASE
# RELEASE is bookworm (Debian 12, the packages of that VERSION, and the zip) or
# trixie (Debian 13, VERSION~deb13u1). A package that is missing skips the
# test or fails it as tests/package/missing-package.sh says.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=missing-package.sh
. "$here/missing-package.sh"

[ $# -eq 3 ] || {
  echo "usage: lint.sh DIST VERSION bookworm|trixie" >&2
  exit 2
}
dist=$1
version=$2
case $3 in
  bookworm) release=$version ;;
  trixie) release=$version~deb13u1 ;;
  *)
    echo "lint.sh: no packages are built for the release '$3' (bookworm or trixie)" >&2
    exit 2
    ;;
esac
zip=Vardelin-${version}-win64.zip
packages=("vardelin_${release}_amd64.deb" "vardelin-uinput_${release}_all.deb")
[ "$3" = bookworm ] && packages+=("$zip")

for package in "${packages[@]}"; do
  [ -f "$dist/$package" ] || missing_package "$dist" "$dist/$package"
done

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

checksums=()
for package in "${packages[@]}"; do checksums+=("$package.sha256"); done
(cd "$dist" && sha256sum --check --strict "${checksums[@]}") || fail "checksums"

# Overridden tags are justified in the package's overrides file; any other
# warning or error fails. Every .deb of the release in dist/, also one nothing
# else here names (Debian 12's are those without the Debian 13 suffix).
shopt -s nullglob
if [ "$3" = trixie ]; then
  every_deb=("$dist"/*~deb13u1_*.deb)
else
  every_deb=()
  for deb in "$dist"/*.deb; do
    [[ $deb == *~deb13u1_* ]] || every_deb+=("$deb")
  done
fi
shopt -u nullglob
lintian --fail-on error,warning --display-info "${every_deb[@]}" || fail "lintian"

# The files a .deb installs, its owners and modes: root/root, directories and
# the program 0755, everything else 0644.
check_files() { # deb program expected-file...
  local deb=$1 program=$2 listing
  shift 2
  listing=$(dpkg-deb -c "$deb")
  diff -u <(printf '%s\n' "$@" | sort) <(awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | sort) ||
    fail "the files of $(basename "$deb")"
  awk -v program="$program" '$2 != "root/root" ||
       ($1 ~ /^d/ && $1 != "drwxr-xr-x") ||
       ($6 == program && $1 != "-rwxr-xr-x") ||
       ($1 ~ /^-/ && $6 != program && $1 != "-rw-r--r--")' <<<"$listing" |
    grep . && fail "the owners or modes in $(basename "$deb")"
  return 0
}
field_is() { # deb field expected
  local value
  value=$(dpkg-deb -f "$1" "$2")
  [ "$value" = "$3" ] || fail "$(basename "$1"): $2 is '$value', not '$3'"
}

app=com.quillmere.Vardelin
program_files=(
  ./usr/bin/vardelin
  ./usr/share/applications/$app.desktop
  ./usr/share/doc/vardelin/changelog.gz
  ./usr/share/doc/vardelin/copyright
  ./usr/share/lintian/overrides/vardelin
  ./usr/share/man/man1/vardelin.1.gz
  ./usr/share/metainfo/$app.metainfo.xml
)
for size in 16 32 48 64 128 256; do
  program_files+=(./usr/share/icons/hicolor/${size}x${size}/apps/$app.png)
done
uinput_files=(
  ./usr/lib/udev/rules.d/60-vardelin-uinput.rules
  ./usr/share/doc/vardelin-uinput/changelog.gz
  ./usr/share/doc/vardelin-uinput/copyright
)

check_program() { # release
  local deb=$dist/vardelin_$1_amd64.deb root=$scratch/$1 depends
  echo "--- vardelin $1"
  dpkg-deb -x "$deb" "$root"
  desktop-file-validate "$root/usr/share/applications/$app.desktop" || fail "desktop entry ($1)"
  appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml" || fail "metainfo ($1)"
  grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$app.metainfo.xml" ||
    fail "metainfo ($1) names no release $version"
  # The udev rule belongs to vardelin-uinput alone: this package holds none.
  check_files "$deb" ./usr/bin/vardelin "${program_files[@]}"
  field_is "$deb" Version "$1"
  field_is "$deb" Architecture amd64
  field_is "$deb" Suggests vardelin-uinput
  field_is "$deb" Recommends "fonts-wqy-zenhei | fonts-noto-cjk"
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  [ -n "$depends" ] || fail "empty Depends ($1)"
  grep -qiE 'wine|mingw|xvfb|xdotool|openbox|gtest|googletest|benchmark|imagemagick|lintian|atspi|python|vardelin-uinput|acl' \
    <<<"$depends" && fail "Depends ($1) names a build or test tool, the uinput package or acl"
  grep -q 'libqt6widgets6' <<<"$depends" || fail "Depends ($1) lacks the Qt widgets the program links"
  grep -q 'qt6-wayland' <<<"$depends" || fail "Depends ($1) lacks the Wayland platform Qt loads"
  return 0
}

check_uinput() { # release
  local deb=$dist/vardelin-uinput_$1_all.deb
  echo "--- vardelin-uinput $1"
  check_files "$deb" none "${uinput_files[@]}"
  field_is "$deb" Version "$1"
  field_is "$deb" Architecture all
  # setfacl takes the access back on removal.
  field_is "$deb" Depends acl
  dpkg-deb --ctrl-tarfile "$deb" | tar -t | sort | grep -xE '\./(postinst|postrm)' | xargs |
    grep -qx './postinst ./postrm' || fail "vardelin-uinput $1 lacks the postinst or the postrm"
  dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/lib/udev/rules.d/60-vardelin-uinput.rules |
    grep -q '^KERNEL=="uinput".*TAG+="uaccess"' || fail "vardelin-uinput $1 has no uinput rule"
  return 0
}

check_program "$release"
check_uinput "$release"
# Debian 13 is the first release with libei: its build clicks through it where
# the desktop offers it, Debian 12's cannot.
if [ "$3" = trixie ]; then
  grep -q 'libei1' <<<"$(dpkg-deb -f "$dist/vardelin_${release}_amd64.deb" Depends)" ||
    fail "the Debian 13 program does not link libei"
else
  grep -q 'libei' <<<"$(dpkg-deb -f "$dist/vardelin_${release}_amd64.deb" Depends)" &&
    fail "the Debian 12 program links libei, which Debian 12 does not have"
fi

check_zip() {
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
}
[ "$3" = bookworm ] && check_zip

[ "$failures" -eq 0 ] || exit 1
echo "package test: all ${#packages[@]} packages pass"
