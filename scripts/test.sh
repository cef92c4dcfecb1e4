#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs every test, and checks that the program and the benchmarks still build in Release.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVA_SANITIZE=ON -DMORVA_BENCH=OFF
cmake --build build-test -j "$jobs"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVA_BENCH=ON
cmake --build build -j "$jobs"
cd build-test
ctest --output-on-failure -j "$jobs" --timeout 900
