// The runner of the GUI tests: its time limits are the written ones times MORVA_TEST_TIME_SCALE;
// a run past its limit says where it stood; a fixture home outlives only a test that failed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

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

[[gnu::noinline]] void hang_in_step() {
  for (;;) sleep(1);
}

// The lines of one thread's stack in a report of thread_places: from the header that holds mark
// to the next thread's.
std::string stack_of(const std::string& report, const std::string& mark) {
  size_t stacks = report.find("\nstacks:\n");
  if (stacks == std::string::npos) return "";
  size_t at = report.find(mark, stacks);
  if (at == std::string::npos) return "";
  size_t end = report.find("\n  Thread ", at);
  return report.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// A step that never ends: the run's limit passes, and its failure names the step and tells where
// the GUI thread (inside the step) and the worker (in its loop) stood, with the engine's words.
TEST(ProgramRun, ARunPastItsLimitSaysWhereItStood) {
  Script script;
  script.steps = {do_step("a first step", [] {}), {"a step that never ends", [] {
                                                     hang_in_step();
                                                     return true;
                                                   }}};
  RunReport run = run_program(make_fixture_home("hung_step"), script, 2000);
  ASSERT_EQ(run.failures.size(), 1u);
  const std::string& report = run.failures[0];
  for (const char* part : {"running: step 2 of 2 \"a step that never ends\", the GUI thread inside its poll for ",
                           "\nengine: engine_work() WORK_", " \"morva worker\" "})
    EXPECT_NE(report.find(part), std::string::npos) << part << " is missing:\n" << report;
  EXPECT_NE(stack_of(report, "(GUI thread)").find("hang_in_step"), std::string::npos) << report;
  EXPECT_NE(stack_of(report, "\"morva worker\"").find("engine_main"), std::string::npos) << report;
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

// A start whose display refuses it is started again, three starts at most, and the last refusal's
// reason is the run's failure; a program that started and then failed is never started again.
TEST(ProgramRun, OnlyAStartRefusedByItsDisplayIsStartedAgain) {
  const char* own = getenv("DISPLAY");
  ASSERT_TRUE(own);
  const std::string served = own, unserved = unserved_display();
  ASSERT_FALSE(unserved.empty());
  struct Case {
    const char* name;
    int refused_starts;   // starts made on the unserved display before the test's own comes back
    int step_exit;        // 0: the run closes the program; else its step ends it with this code
    int starts;
    int exit_code;
    const char* failure;  // the start of the run's one failure; null: none
  };
  const Case cases[] = {
      {"refused once", 1, 0, 2, 0, nullptr},
      {"refused twice", 2, 0, 3, 0, nullptr},
      {"refused at every start", 3, 0, 3, 121, "the program could not open its display in 3 starts: cannot open the display "},
      {"started and then failed", 0, 7, 1, 7, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int starts = 1;
    g_before_display_restart = [&](int start) {
      starts = start;
      if (start > c.refused_starts) setenv("DISPLAY", served.c_str(), 1);
    };
    setenv("DISPLAY", (c.refused_starts > 0 ? unserved : served).c_str(), 1);
    Script script;
    if (c.step_exit) script.steps = {do_step("fail after the start", [code = c.step_exit] { _exit(code); })};
    else script.steps = {close_program()};
    RunReport run = run_program(make_fixture_home("display_restart"), script, 60000);
    g_before_display_restart = nullptr;
    setenv("DISPLAY", served.c_str(), 1);
    EXPECT_EQ(starts, c.starts);
    EXPECT_EQ(run.exit_code, c.exit_code);
    if (c.failure) {
      ASSERT_EQ(run.failures.size(), 1u);
      EXPECT_EQ(run.failures[0].find(c.failure + unserved + " (abstract socket @/tmp/.X11-unix/X"), 0u) << run.failures[0];
    } else {
      for (const auto& failure : run.failures) ADD_FAILURE() << failure;
      EXPECT_EQ(run.notes["started"], "1");
    }
  }
}

}  // namespace
