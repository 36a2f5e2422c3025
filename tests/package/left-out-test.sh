#!/usr/bin/env bash
# scripts/package.sh where the Debian 13 root cannot be had, and the package
# tests against its dist folder and others made up here: a package that
# package.sh left out with a reason (dist/left-out) skips the test of its
# release with that reason, and only that; any other missing package fails
# once the test command has built them, and skips before.
#   left-out-test.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
version=1.0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
reason="the Debian 13 root cannot be had here: no private mount namespace here"

# package.sh itself, in a tree of its own, with stand-ins for the builds it
# runs: cmake, cpack, and the Debian 13 root's run.sh, which says "SKIP: why"
# and exits 77 as where no root can be had.
stand_in() { # file text
  mkdir -p "$(dirname "$1")"
  printf '#!/bin/sh\n%s\n' "$2" >"$1"
  chmod +x "$1"
}
tree=$work/tree
mkdir -p "$tree/scripts"
cp "$here/../../scripts/package.sh" "$tree/scripts/"
# They read $version from the environment.
export version
stand_in "$tree/bin/cmake" 'while [ $# -gt 0 ]; do
  [ "$1" = -B ] && mkdir -p "$2" && echo "set(CPACK_PACKAGE_VERSION \"$version\")" >"$2/CPackConfig.cmake"
  shift
done'
stand_in "$tree/bin/cpack" 'out=${4#CPACK_OUTPUT_FILE_PREFIX=}
case $2 in
  DEB) : >"$out/vardelin_${version}_amd64.deb"; : >"$out/vardelin-uinput_${version}_all.deb" ;;
  ZIP) : >"$out/Vardelin-${version}-win64.zip" ;;
esac'
stand_in "$tree/scripts/debian13/run.sh" 'echo "SKIP: no private mount namespace here" >&2; exit 77'
mkdir -p "$tree/dist"
PATH=$tree/bin:$PATH "$tree/scripts/package.sh" >"$work/package.log" 2>&1 || {
  echo "FAIL: package.sh with the Debian 13 root out of reach:"
  cat "$work/package.log"
  exit 1
}
mv "$tree/dist" "$work/debian12-only"
[ -f "$work/debian12-only/left-out" ] || {
  echo "FAIL: package.sh left the Debian 13 packages out without a dist/left-out:"
  cat "$work/package.log"
  exit 1
}

# dist <name> <package file>... : a dist folder holding those (empty) files.
dist() {
  mkdir -p "$work/$1"
  local name=$1 file
  shift
  for file in "$@"; do : >"$work/$name/$file"; done
}
dist debian13-lost "vardelin_${version}_amd64.deb" "vardelin-uinput_${version}_all.deb" \
  "Vardelin-${version}-win64.zip"
dist debian12-lost
cp "$work/debian12-only/left-out" "$work/debian12-lost/"
dist nothing-yet

failures=0
# case <dist> <release> <VARDELIN_REQUIRE_PACKAGES> <exit status> <text the output holds>
case_() {
  local output status=0
  output=$(VARDELIN_REQUIRE_PACKAGES=$3 "$here/lint.sh" "$work/$1" "$version" "$2" 2>&1) || status=$?
  if [ "$status" = "$4" ] && grep -qF -- "$5" <<<"$output"; then
    echo "ok: $1, $2, required=$3: $status"
  else
    echo "FAIL: $1, $2, required=$3: expected $4 and \"$5\", got $status:"
    sed 's/^/  /' <<<"$output"
    failures=$((failures + 1))
  fi
}
case_ debian12-only trixie 1 77 "SKIP: no vardelin_${version}~deb13u1_amd64.deb: $reason"
case_ debian13-lost trixie 1 1 "vardelin_${version}~deb13u1_amd64.deb is missing"
case_ debian12-lost bookworm 1 1 "vardelin_${version}_amd64.deb is missing"
case_ nothing-yet bookworm 0 77 "scripts/package.sh builds it"
case_ nothing-yet trixie 0 77 "scripts/package.sh builds it"

[ "$failures" -eq 0 ]
