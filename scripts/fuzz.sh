#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, all at once (one per core), from the
# committed seeds in fuzz/corpus/<name>/. A crash, a hang, a leak or a sanitizer report fails it.
# Usage: scripts/fuzz.sh [BUILD_FOLDER]   FUZZ_SECONDS (default 30) is the time of each target.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-30}
slots=${JOBS:-$(nproc)}
source=$(pwd)

# New corpus entries, crash inputs and temporary data folders go here, never into fuzz/corpus;
# in memory when it can be, since the targets that go through the disk write a file per input.
base=${TMPDIR:-/tmp}
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then base=/dev/shm; fi
work=$(mktemp -d "$base/quizmere-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT

# libFuzzer looks for leaks after each input. The check at exit is off: it would only see the
# caches that Qt's fonts keep for the life of the process, once the application object is gone.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:leak_check_at_exit=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$source/tests/sanitizers/lsan.supp:print_suppressions=0"

mapfile -t targets < <(find "$build/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -executable | sort)
if [ "${#targets[@]}" -eq 0 ]; then
  echo "fuzz: no fuzz targets in $build/fuzz" >&2
  exit 1
fi

run_target() {
  local binary=$1 name
  name=$(basename "$binary")
  name=${name#fuzz_}
  mkdir -p "$work/$name/corpus" "$work/$name/tmp"
  local seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  local dict=()
  [ -f "fuzz/dict/$name.dict" ] && dict=("-dict=fuzz/dict/$name.dict")
  TMPDIR="$work/$name/tmp" "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/$name/" "${dict[@]}" \
    "$work/$name/corpus" "${seeds[@]}" >"$work/$name.log" 2>&1
}

declare -A pids
for binary in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do wait -n || true; done
  run_target "$binary" &
  pids[$binary]=$!
done

failed=0
for binary in "${targets[@]}"; do
  name=$(basename "$binary")
  name=${name#fuzz_}
  if wait "${pids[$binary]}"; then status=ok; else status=FAILED; failed=1; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log" | tail -n 1)
  echo "fuzz $name: ${runs:-?} executions in ${seconds} s, $status"
  if [ "$status" = FAILED ]; then
    keep="$build/fuzz-failures/$name"
    mkdir -p "$keep"
    cp "$work/$name.log" "$keep/" && find "$work/$name" -maxdepth 1 -type f -exec cp {} "$keep/" \;
    tail -n 60 "$work/$name.log" >&2
    echo "fuzz $name: log and failing input kept in $keep" >&2
  fi
done
exit "$failed"
