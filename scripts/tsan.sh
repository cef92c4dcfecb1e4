#!/usr/bin/env bash
# Builds the tests with ThreadSanitizer in build-tsan and runs every suite: the unit suites, and
# the whole GUI suite in its shards side by side, each on a virtual X server of its own, as the
# normal test run does. A data race fails the unit suite or the GUI test it shows in (a GUI test
# fails on a report of its program; the test binary itself ends with exit code 66). The
# suppressions (scripts/tsan.supp) name only the toolkit's and the system's libraries.
# MORVA_TSAN_GUI_FILTER: a gtest filter that runs the GUI suite on a subset, in one run.
# MORVA_JOBS: parallel build and test jobs (default 4).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=${MORVA_JOBS:-4}
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVA_TSAN=ON -DMORVA_BENCH=OFF
cmake --build build-tsan -j "$jobs"
export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp second_deadlock_stack=1"
(cd build-tsan && ctest --output-on-failure -j "$jobs" --timeout 1800 -L unit)
if [ -n "${MORVA_TSAN_GUI_FILTER:-}" ]; then
  GTEST_FILTER="$MORVA_TSAN_GUI_FILTER" tests/gui/run_under_xvfb.sh build-tsan/tests/gui/test_gui
else
  # The four shards and the window-manager run side by side.
  (cd build-tsan && ctest --output-on-failure -j 5 -L gui)
fi
