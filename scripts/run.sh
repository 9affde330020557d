#!/usr/bin/env bash
# Installs what is missing, builds Quizmere and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Quizmere is a desktop program and needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
  echo "Run this command from a terminal inside your desktop (or build only with: cmake -S . -B build -G Ninja && cmake --build build)." >&2
  exit 1
fi

./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target quizmere
exec ./build/src/quizmere
