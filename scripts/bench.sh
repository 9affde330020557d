#!/usr/bin/env bash
# Builds and runs every benchmark of bench/ (Google Benchmark, bench_*; those of bench_editor each
# in a process of its own, for their peak memory; bench_overlay on an X server with a screen as large
# as its largest overlay, 3840 x 2160, where its window is not cut to a smaller screen), then times
# the start-up of the real program to its Control Panel being mapped under Xvfb beside a bare Qt
# window, the medians of five runs, and their memory, on a 1280 x 800 and a 3840 x 2160 screen.
# Not part of the test command: figures depend on the machine (README, "Benchmarks").
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh
jobs=${JOBS:-$(nproc)}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZMERE_BUILD_TESTS=ON -DQUIZMERE_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build -j "$jobs"

echo "Machine: $(nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n 1)"
export XDG_RUNTIME_DIR
XDG_RUNTIME_DIR=$(mktemp -d)
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
run() {
  # The offscreen platform says for each window what it cannot do; that is no result.
  QT_QPA_PLATFORM=offscreen "$@" 2> >(grep -v "^This plugin does not support" >&2)
}
for benchmark in build/bench/bench_*; do
  [ -f "$benchmark" ] && [ -x "$benchmark" ] || continue
  if [ "$(basename "$benchmark")" = bench_overlay ]; then
    QUIZMERE_XVFB_SCREEN=3840x2160x24 bash tests/e2e/xvfb.sh env QT_QPA_PLATFORM=xcb "$benchmark" "$@"
  elif [ "$(basename "$benchmark")" = bench_editor ] && [ $# -eq 0 ]; then
    # One process each: the peak memory of one is then not what an earlier one left behind.
    for name in $("$benchmark" --benchmark_list_tests 2>/dev/null); do
      run "$benchmark" --benchmark_filter="^${name}\$" | sed -n '/^BM_/p'
    done
  else
    run "$benchmark" "$@"
  fi
done

./scripts/startup_window.sh build
SCREEN=3840x2160 ./scripts/startup_window.sh build
