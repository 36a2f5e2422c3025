#!/usr/bin/env bash
# Installs what is missing, builds the Linux program and starts it on the
# user's Wayland or X11 desktop. (scripts/run-wine.sh starts the Windows build
# under Wine.)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no desktop (neither WAYLAND_DISPLAY nor DISPLAY is set); start this from a graphical session" >&2
  exit 1
fi

scripts/install-deps.sh --run
cmake --preset linux-release >/dev/null
cmake --build --preset linux-release --target vardelin
exec build/linux-release/program/vardelin "$@"
