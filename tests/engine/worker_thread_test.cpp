#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "engine/requests.h"
#include "engine/worker_thread.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"

namespace {

// Limits only a hung worker reaches: a busy machine may keep the threads from running for seconds.
constexpr int HUNG_MS = 30000;

bool wait_until(const std::function<bool()>& done, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    sleep_ms(2);
  }
  return done();
}

// The worker starts within its half second of waits, calibrates, runs passes on requests, and is
// stopped and joined.
TEST(WorkerThread, StartsRunsPassesAndJoins) {
  reset_engine_state();
  ASSERT_EQ(thread_control(1), 0);
  EXPECT_EQ(g_worker_started.load(), 1);
  ASSERT_TRUE(wait_until([] { return g_fake_windows.count("layout_main_window") == 1; }, HUNG_MS));
  ASSERT_TRUE(wait_until([] { return g_fake_windows.count("sync_menu_state") >= 2; }, HUNG_MS));
  EXPECT_NE(g_fake_windows.log_text().find("GHz. CPU\n"), std::string::npos);
  int passes = g_fake_windows.count("sync_menu_state");
  g_job = JOB_EDITED;
  ASSERT_TRUE(wait_until([&] { return g_fake_windows.count("sync_menu_state") > passes; }, HUNG_MS));
  auto joined = std::async(std::launch::async, [] { return thread_control(2); });
  ASSERT_EQ(joined.wait_for(std::chrono::milliseconds(HUNG_MS)), std::future_status::ready);
  EXPECT_EQ(joined.get(), 0);
  EXPECT_EQ(g_worker_started.load(), 0);
  EXPECT_EQ(thread_control(7), -1);
  g_quit = 0;
}

TEST(WorkerThread, WaitPostedKeyTakesTheKeyAndEndsAtQuit) {
  g_quit = 0;
  g_posted_key = 'X';
  EXPECT_EQ(wait_posted_key(), 'X');
  EXPECT_EQ(g_posted_key.load(), 0);
  auto waiting = std::async(std::launch::async, [] { return wait_posted_key(); });
  sleep_ms(20);
  g_quit = 1;
  ASSERT_EQ(waiting.wait_for(std::chrono::milliseconds(HUNG_MS)), std::future_status::ready);
  EXPECT_EQ(waiting.get(), KEY_ESCAPE);
  g_quit = 0;
}

}  // namespace
