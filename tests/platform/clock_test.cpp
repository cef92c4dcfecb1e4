#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/engine_lock.h"

namespace {

// A fake process clock that advances one millisecond a reading, and a fake counter that reads
// t0 first and t0 + span after the wait.
uint64_t g_fake_ms;
uint64_t g_counter_span;
int g_counter_reads;
uint64_t fake_clock() { return g_fake_ms++; }
uint64_t fake_counter() { return g_counter_reads++ == 0 ? 1000 : 1000 + g_counter_span; }

int calibrate_with_span(uint64_t span) {
  g_fake_ms = 5000;
  g_counter_reads = 0;
  g_counter_span = span;
  return calibrate_tick_rate(fake_counter, fake_clock);
}

TEST(Clock, CalibrationIsClampedToItsRange) {
  const struct {
    uint64_t span;
    int ticks;
  } cases[] = {
      {400ull * 3000000 + 13, 3000000},   // a 3 GHz counter
      {400ull * 100000, 200000},          // too slow: 0.2 GHz
      {400ull * 20000000, 9000000},       // too fast: 9 GHz
      {5, 200000},                        // a counter that went backwards or barely moved
  };
  for (const auto& c : cases) EXPECT_EQ(calibrate_with_span(c.span), c.ticks) << c.span;
  EXPECT_GT(g_fake_ms, 5400u);  // it waited for more than 399 ms of the clock
}

TEST(Clock, TimestampIdsStrictlyIncreaseAcrossThreads) {
  std::vector<uint64_t> ids[4];
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++)
    threads.emplace_back([&ids, t] {
      for (int i = 0; i < 5000; i++) ids[t].push_back(take_timestamp_id());
    });
  for (auto& th : threads) th.join();
  std::set<uint64_t> all;
  for (auto& list : ids) {
    for (size_t i = 1; i < list.size(); i++) ASSERT_LT(list[i - 1], list[i]);
    all.insert(list.begin(), list.end());
  }
  EXPECT_EQ(all.size(), 20000u);
}

TEST(Clock, TimersNeverWrapBelowTheReadingCost) {
  g_ticks_per_us = 1;
  timer_a_start();
  timer_b_start();
  timer_d_start();
  // An immediate reading may be below the 13 ticks of reading cost; it must be 0, not 2^64 - k.
  EXPECT_LT(timer_a_elapsed(), 1ull << 40);
  EXPECT_LT(timer_b_elapsed(), 1ull << 40);
  EXPECT_LT(timer_d_elapsed_us(), 1ull << 40);
}

TEST(EngineLock, UnlockAllReleasesEveryLevelAndRelockRestoresThem) {
  engine_lock();
  engine_lock();
  EXPECT_EQ(engine_lock_depth(), 2);
  int depth;
  {
    EngineUnlockScope waiting;
    depth = waiting.depth;
    EXPECT_EQ(engine_lock_depth(), 0);
    // Another thread can take the exclusion while this one waits.
    std::thread other([] {
      EngineLockGuard held;
      EXPECT_EQ(engine_lock_depth(), 1);
    });
    other.join();
  }
  EXPECT_EQ(depth, 2);
  EXPECT_EQ(engine_lock_depth(), 2);
  engine_unlock();
  engine_unlock();
  engine_unlock();  // one too many is ignored
  EXPECT_EQ(engine_lock_depth(), 0);
}

}  // namespace
