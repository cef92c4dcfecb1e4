// The runner of the GUI tests: its time limits are the written ones times MORVA_TEST_TIME_SCALE.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "program_run.h"

namespace {

// A step done a little after its written limit passes while the factor is 2 or more; a step never
// done fails the run when its scaled limit is up, and the run ends there.
TEST(ProgramRun, TimeLimitsAreScaled) {
  int scale = test_time_scale();
  if (scale < 2) GTEST_SKIP() << "MORVA_TEST_TIME_SCALE=1 leaves every limit as written";
  constexpr int WRITTEN_MS = 1000;
  auto since = std::make_shared<std::chrono::steady_clock::time_point>();
  Script script;
  script.steps = {
      {"past its written limit",
       [since] {
         auto now = std::chrono::steady_clock::now();
         if (*since == std::chrono::steady_clock::time_point()) *since = now;
         return now - *since > std::chrono::milliseconds(WRITTEN_MS + 100);
       },
       WRITTEN_MS},
      {"never done", [] { return false; }, 300},
  };
  auto started = std::chrono::steady_clock::now();
  RunReport run = run_program(make_fixture_home("scaled_limits"), script, 60000);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_EQ(run.failures.size(), 1u);
  EXPECT_EQ(run.failures[0], "step \"never done\" timed out after " + std::to_string(300 * scale) + " ms");
  EXPECT_GT(seconds, (WRITTEN_MS + 100 + 300 * scale) / 1000.0);
}

}  // namespace
