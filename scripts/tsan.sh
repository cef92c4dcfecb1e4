#!/usr/bin/env bash
# Builds the tests with ThreadSanitizer in build-tsan and runs every suite (the GUI suite under
# Xvfb). A data race ends a unit suite with a failure and a GUI run with exit code 66; the
# suppressions (scripts/tsan.supp) name only the toolkit's and the system's libraries.
# MORVA_TSAN_GUI_FILTER: a gtest filter that runs the GUI suite on a subset (a short CI run).
# MORVA_JOBS: parallel build and test jobs (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=${MORVA_JOBS:-$(nproc)}
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVA_TSAN=ON -DMORVA_BENCH=OFF
cmake --build build-tsan -j "$jobs"
export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp second_deadlock_stack=1"
(cd build-tsan && ctest --output-on-failure -j "$jobs" --timeout 1800 -L unit)
# The GUI binary runs directly: the suite as a whole outlasts the ctest limit under the sanitizer.
GTEST_FILTER="${MORVA_TSAN_GUI_FILTER:-*}" tests/gui/run_under_xvfb.sh build-tsan/tests/gui/test_gui
