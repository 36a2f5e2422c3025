#!/usr/bin/env bash
# Installs what is missing, builds the Linux and Windows presets, and runs every
# test of both in one ctest run, which ends with ctest's summary line.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

for preset in linux windows; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
done

# One test tree over both builds, so one summary closes the run.
mkdir -p build/all
printf 'subdirs("%s" "%s")\n' "$PWD/build/linux" "$PWD/build/windows" >build/all/CTestTestfile.cmake
ctest --test-dir build/all --output-on-failure -j 2 "$@"
