#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once as built for use, once with
# AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzz target for FUZZ_SECONDS (30).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh
jobs=${JOBS:-$(nproc)}
export JOBS=$jobs

# A build that fails stops the run. A test that fails does not: every stage still runs, and the
# closing line counts what each test did, from CTest's JUnit reports and the fuzz runs' own lines.
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
passed=0 failed=0 skipped=0

# Passed: ran and passed. Failed: ran and failed, or could not run (CTest's "Not Run", as when its
# executable is missing). Skipped: skipped itself ("[  SKIPPED ]", or its skip code) or disabled in
# that build. Every registered test is one of the three.
count_junit() {  # JUNIT_FILE: prints "passed failed skipped"
  awk '
    function settle() { if (pending) failed++; pending = 0 }
    /<testcase / {
      settle()
      match($0, /status="[a-z]*"/)
      status = substr($0, RSTART + 8, RLENGTH - 9)
      if (status == "run") passed++
      else if (status == "disabled") skipped++
      else if (status == "notrun") pending = 1
      else failed++
      next
    }
    pending && /<skipped message="SKIP_/ { skipped++; pending = 0 }
    END { settle(); print passed + 0, failed + 0, skipped + 0 }' "$1"
}

# Adds a stage's figures; a stage that failed with no failed test to show for it (CTest or the
# fuzz script stopping on its own) counts as one failure.
add_figures() {  # STATUS PASSED FAILED SKIPPED
  passed=$((passed + $2)) failed=$((failed + $3)) skipped=$((skipped + $4))
  if [ "$1" -ne 0 ] && [ "$3" -eq 0 ]; then failed=$((failed + 1)); fi
}

run_tests() {  # BUILD_FOLDER
  local report=$results/$(basename "$1").xml status=0 figures="0 0 0"
  ctest --test-dir "$1" --output-on-failure -j "$jobs" --output-junit "$report" || status=$?
  [ -f "$report" ] && figures=$(count_junit "$report")
  add_figures "$status" $figures
}

run_fuzzers() {  # BUILD_FOLDER
  local log=$results/fuzz.log status=0
  ./scripts/fuzz.sh "$1" | tee "$log" || status=$?
  add_figures "$status" "$(grep -c '^fuzz .*, ok$' "$log" || true)" "$(grep -c '^fuzz .*, FAILED$' "$log" || true)" 0
}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZMERE_BUILD_TESTS=ON
cmake --build build -j "$jobs"
run_tests build

# -O1 keeps the instrumented tests quick while the reports still point at the right lines.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZMERE_BUILD_TESTS=ON \
  -DQUIZMERE_BUILD_BENCHMARKS=OFF -DQUIZMERE_SANITIZE=ON \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g"
cmake --build build-asan -j "$jobs"
run_tests build-asan

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DQUIZMERE_BUILD_TESTS=OFF -DQUIZMERE_BUILD_BENCHMARKS=OFF \
  -DQUIZMERE_BUILD_FUZZERS=ON
cmake --build build-fuzz -j "$jobs"
run_fuzzers build-fuzz

line="all: $passed passed, $failed failed"
if [ "$skipped" -gt 0 ]; then line="$line, $skipped skipped"; fi
echo "$line"
[ "$failed" -eq 0 ]
