// The runner of the GUI tests: its time limits are the written ones times MORVA_TEST_TIME_SCALE;
// a fixture home outlives only a test that failed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// Two tests for the one below, run only in the child it starts: one passes, one fails, each
// with a fixture home.
const char* const HOME_PROBE = "MORVA_FIXTURE_HOME_PROBE";

TEST(FixtureHomeProbe, Passes) {
  if (!getenv(HOME_PROBE)) GTEST_SKIP() << "runs inside ProgramRun.OnlyFailedTestsKeepTheirHomes";
  make_fixture_home("probe_passes");
}

TEST(FixtureHomeProbe, Fails) {
  if (!getenv(HOME_PROBE)) GTEST_SKIP() << "runs inside ProgramRun.OnlyFailedTestsKeepTheirHomes";
  make_fixture_home("probe_fails");
  ADD_FAILURE() << "fails on purpose";
}

// The test binary runs the two probes in a child with a temp folder of its own: afterwards the
// folder holds the failed probe's home alone, and the child's output says where it is.
TEST(ProgramRun, OnlyFailedTestsKeepTheirHomes) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "morva_home_probe_XXXXXX").string();
  ASSERT_TRUE(mkdtemp(pattern.data()));
  fs::path temp = pattern;
  std::string command = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX -u GTEST_FILTER " + std::string(HOME_PROBE) +
                        "=1 TMPDIR='" + temp.string() + "' '" + fs::read_symlink("/proc/self/exe").string() +
                        "' --gtest_filter='FixtureHomeProbe.*' 2>&1";
  std::string output;
  FILE* child = popen(command.c_str(), "r");
  ASSERT_TRUE(child);
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), child)) > 0) output.append(buffer.data(), n);
  int status = pclose(child);
  EXPECT_NE(status, 0) << "the probe that fails on purpose did not fail:\n" << output;
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(temp)) left.push_back(entry.path().string());
  fs::remove_all(temp);
  ASSERT_EQ(left.size(), 1u) << output;
  EXPECT_EQ(fs::path(left[0]).filename().string().find("morva_gui_"), 0u) << left[0];
  EXPECT_EQ(left[0].substr(left[0].size() - 12), "_probe_fails");
  EXPECT_NE(output.find("FixtureHomeProbe.Fails failed: its fixture home is kept at " + left[0] + "\n"),
            std::string::npos)
      << output;
}

}  // namespace
