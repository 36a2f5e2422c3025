#!/usr/bin/env bash
# The package tests against dist folders made up here: a package that
# scripts/package.sh left out with a reason (dist/left-out) skips the test of
# its release with that reason, and only that; any other missing package fails
# once the test command has built them, and skips before.
#   left-out-test.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
version=1.0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
reason="the Debian 13 root cannot be had here: no private mount namespace here"

# dist <name> <package file>... : a dist folder holding those (empty) files.
dist() {
  mkdir -p "$work/$1"
  local name=$1 file
  shift
  for file in "$@"; do : >"$work/$name/$file"; done
}
dist debian12-only "vardelin_${version}_amd64.deb" "vardelin-uinput_${version}_all.deb" \
  "Vardelin-${version}-win64.zip"
printf '%s\t%s\n' "vardelin_${version}~deb13u1_amd64.deb" "$reason" \
  "vardelin-uinput_${version}~deb13u1_all.deb" "$reason" >"$work/debian12-only/left-out"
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
