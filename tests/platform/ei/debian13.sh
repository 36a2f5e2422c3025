#!/usr/bin/env bash
# Builds ei_tests in the Debian 13 root (libei and libeis are Debian 13's;
# Debian 12 has neither) and runs them there, with the sanitizers as the
# linux preset has them.
#   debian13.sh BUILD_FOLDER
# Exits 77 (skipped) where the root cannot be had.
set -euo pipefail
tree=$(cd "$(dirname "$0")/../../.." && pwd)
build=$1
ccache_dir=${VARDELIN_DEBIAN13_CACHE:-/var/tmp/vardelin-debian13}/ccache
mkdir -p "$ccache_dir"
exec "$tree/scripts/debian13/run.sh" --bind "$ccache_dir" env CCACHE_DIR="$ccache_dir" \
  CCACHE_BASEDIR="$tree" CCACHE_MAXSIZE=2G sh -c '
    set -e
    cd "$2"
    cmake --preset linux -B "$1" -DVARDELIN_WITH_LIBEI=ON \
      -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
    nice cmake --build "$1" --target ei_tests
    ctest --test-dir "$1" -R "^linux[.]ei\$" --output-on-failure' sh "$build" "$tree"
