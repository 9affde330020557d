#!/usr/bin/env bash
# Start-up of the real program to its Control Panel mapped on the screen, under its own Xvfb and
# with an audio server of its own (a PulseAudio null sink: without an audio server the program
# rightly says first that speech is not available, and no Control Panel comes until that box is
# closed). Beside it, in the same run, the floor: a bare Qt window with a menu bar and a list.
# The median of five runs of each, taken in turns, after one run that creates the data folder;
# and each one's memory a second after its window is mapped (idle, before any drill): resident
# and proportional, the share of memory held with the X server counted.
# Usage: scripts/startup_window.sh [BUILD_FOLDER]   (SCREEN=3840x2160 for another screen than 1280x800)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

if [ -z "${QUIZMERE_IN_XVFB:-}" ]; then
  QUIZMERE_IN_XVFB=1 QUIZMERE_XVFB_SCREEN="${SCREEN:-1280x800}x24" exec bash tests/e2e/xvfb.sh "$0" "$build"
fi

config=$(mktemp -d)
pulse_pid=
cleanup() {
  if [ -n "$pulse_pid" ]; then kill "$pulse_pid" 2>/dev/null || true; wait "$pulse_pid" 2>/dev/null || true; fi
  rm -rf "$config"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$config XDG_RUNTIME_DIR=$config/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# The audio server, as the tests start theirs (tests/support/null_sink.cpp).
if ! command -v pulseaudio >/dev/null || ! command -v pactl >/dev/null; then
  echo "startup_window.sh: pulseaudio and pactl are needed (scripts/deps.sh installs them)" >&2
  exit 1
fi
socket=$config/pulse-native
HOME=$config pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disallow-exit \
  --log-target=stderr --log-level=error \
  -L "module-native-protocol-unix auth-anonymous=1 socket=$socket" \
  -L "module-null-sink sink_name=startup_bench" 2>"$config/pulse.log" &
pulse_pid=$!
export PULSE_SERVER=unix:$socket
for _ in $(seq 1 100); do
  pactl info >/dev/null 2>&1 && break
  kill -0 "$pulse_pid" 2>/dev/null || { echo "startup_window.sh: pulseaudio did not start: $(cat "$config/pulse.log")" >&2; exit 1; }
  sleep 0.1
done
pactl info >/dev/null 2>&1 || { echo "startup_window.sh: pulseaudio did not answer" >&2; exit 1; }

# One timing: milliseconds from the start to the window mapped.
timing() {  # timing TITLE PROGRAM
  local ms
  ms=$("$build/bench/startup_map" "$1" "$2") || { echo "startup_window.sh: \"$1\" was not mapped ($ms)" >&2; exit 1; }
  echo "$ms"
}
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

timing "Quizmere Control Panel" "$build/src/quizmere" >/dev/null
timing "Bare Window" "$build/bench/bare_window" >/dev/null
program=() bare=()
for _ in 1 2 3 4 5; do
  program+=("$(timing "Quizmere Control Panel" "$build/src/quizmere")")
  bare+=("$(timing "Bare Window" "$build/bench/bare_window")")
done
p=$(median "${program[@]}")
b=$(median "${bare[@]}")
# Memory: "milliseconds resident-kB proportional-kB" of one run each.
read -r _ p_rss p_pss <<<"$(STARTUP_MAP_MEMORY_AFTER_MS=1000 timing "Quizmere Control Panel" "$build/src/quizmere")"
read -r _ b_rss b_pss <<<"$(STARTUP_MAP_MEMORY_AFTER_MS=1000 timing "Bare Window" "$build/bench/bare_window")"
screen=$(xdpyinfo 2>/dev/null | awk '/dimensions:/ { print $2 }' || true)
echo "Screen ${screen:-${SCREEN:-1280x800}}"
echo "Start-up to the Control Panel mapped (Xvfb, audio server): median ${p} ms of ${program[*]} ms"
echo "Floor, a bare Qt window with a menu bar and a list, same run: median ${b} ms of ${bare[*]} ms"
awk -v p="$p" -v b="$b" 'BEGIN { printf "Ratio to the floor: %.2f\n", p / b }'
awk -v pr="$p_rss" -v pp="$p_pss" -v br="$b_rss" -v bp="$b_pss" \
  'BEGIN { printf "Memory idle a second after mapped: program %.1f MB resident (%.1f MB proportional), bare window %.1f MB (%.1f MB)\n", pr / 1024, pp / 1024, br / 1024, bp / 1024 }'
