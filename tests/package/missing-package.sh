# shellcheck shell=bash
# Sourced by the package tests: what a test does about a package its dist
# folder lacks.
#   missing_package DIST FILE
# One that scripts/package.sh left out and said why (a line "NAME<tab>why" in
# DIST/left-out, as where the Debian 13 root cannot be had): skipped (exit 77)
# with that reason. Any other, once the test command has built the packages
# (VARDELIN_REQUIRE_PACKAGES=1): a failure. Else skipped, as none was built yet.
missing_package() {
  local dist=$1 name why=
  name=$(basename "$2")
  if [ -f "$dist/left-out" ]; then
    why=$(awk -F '\t' -v name="$name" '$1 == name { print $2; exit }' "$dist/left-out")
  fi
  if [ -n "$why" ]; then
    echo "SKIP: no $name: $why"
    exit 77
  fi
  if [ "${VARDELIN_REQUIRE_PACKAGES:-0}" = 1 ]; then
    echo "FAIL: $dist/$name is missing; scripts/package.sh builds it"
    exit 1
  fi
  echo "SKIP: $dist/$name is missing; scripts/package.sh builds it"
  exit 77
}
