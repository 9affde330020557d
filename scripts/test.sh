#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once as built for use, once with
# AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzz target for FUZZ_SECONDS (30).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh
jobs=${JOBS:-$(nproc)}
export JOBS=$jobs

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZMERE_BUILD_TESTS=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# -O1 keeps the instrumented tests quick while the reports still point at the right lines.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZMERE_BUILD_TESTS=ON \
  -DQUIZMERE_BUILD_BENCHMARKS=OFF -DQUIZMERE_SANITIZE=ON \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g"
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DQUIZMERE_BUILD_TESTS=OFF -DQUIZMERE_BUILD_BENCHMARKS=OFF \
  -DQUIZMERE_BUILD_FUZZERS=ON
cmake --build build-fuzz -j "$jobs"
./scripts/fuzz.sh build-fuzz

# Everything above stops the script at its first failure; reaching here, all of it passed.
count() {  # the tests of a build folder that ran (a disabled one does not)
  local listing
  listing=$(ctest --test-dir "$1" -N)
  echo $(($(sed -n 's/^Total Tests: //p' <<<"$listing") - $(grep -c '(Disabled)' <<<"$listing" || true)))
}
fuzzers=$(find build-fuzz/fuzz -maxdepth 1 -name 'fuzz_*' -type f -executable | wc -l)
echo "all: $(($(count build) + $(count build-asan) + fuzzers)) passed, 0 failed"
