#!/usr/bin/env bash
# Start-up of the real program to its Control Panel mapped on the screen, under its own Xvfb: the
# median of five runs from the program's start, after one run that creates the data folder.
# Usage: scripts/startup_window.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

if [ -z "${QUIZMERE_IN_XVFB:-}" ]; then
  QUIZMERE_IN_XVFB=1 exec bash tests/e2e/xvfb.sh "$0" "$build"
fi

config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
export XDG_CONFIG_HOME=$config XDG_RUNTIME_DIR=$config/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

"$build/bench/startup_map" "Quizmere Control Panel" "$build/src/quizmere" >/dev/null
times=()
for _ in 1 2 3 4 5; do
  times+=("$("$build/bench/startup_map" "Quizmere Control Panel" "$build/src/quizmere")")
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
echo "Start-up to the Control Panel mapped (Xvfb): median ${median} ms of ${times[*]} ms"
