#!/usr/bin/env bash
# Installs what is missing, builds the Linux and Windows presets and the
# packages, and runs every test of both in one ctest run, which ends with
# ctest's summary line.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

# The compiler's cache outlives clones, as the machines' roots under /var/tmp do.
export CCACHE_DIR=${CCACHE_DIR:-/var/tmp/vardelin-ccache}

for preset in linux windows; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
done

# The packages in dist/, which the package tests read; from here on a missing
# one fails those tests instead of skipping them.
scripts/package.sh
export VARDELIN_REQUIRE_PACKAGES=1

# One test tree over both builds, so one summary closes the run.
mkdir -p build/all
printf 'subdirs("%s" "%s")\n' "$PWD/build/linux" "$PWD/build/windows" >build/all/CTestTestfile.cmake
ctest --test-dir build/all --output-on-failure -j 2 "$@"
